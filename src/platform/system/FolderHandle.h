#pragma once

#include "platform/system/FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <memory>

// An open folder, so that its entries are made, opened, renamed and removed by handle: another
// user who renames the folder or puts a link in its place meanwhile changes nothing of what is
// done in it. The handle keeps the path it was opened by, for messages and for the few places
// that need a name (SQLite). Move-only; the folder closes with the handle.
class FolderHandle {
  public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // The folder path names, the way there resolved as TrustedPath does; the path's last part
    // must not be a link where last is NoFollow. Invalid with error() set when it cannot be opened.
    enum class Last { Follow, NoFollow };
    static FolderHandle open(const QString& path, Last last = Last::NoFollow);
    // The folder name right inside this one, never through a link.
    FolderHandle openBelow(const QString& name) const;
    // Makes the folder name inside this one with the mode (and the umask), then opens it; fails
    // where anything of that name exists already.
    FolderHandle makeBelow(const QString& name, mode_t mode) const;
    // Takes over an open folder descriptor.
    static FolderHandle adopt(int fd, const QString& path);

    bool isValid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const QString& path() const { return path_; }
    // path() + "/" + name
    QString pathOf(const QString& name) const;
    // The errno of the failed open, and a German text naming the folder.
    int errorCode() const { return error_; }
    QString errorString() const;

    FileIdentity identity() const;
    // Whether path() still names this folder, the way there resolved as open() does.
    bool stillNamed() const;
    // Whether name inside this folder is the file (or folder) identity, not followed if a link.
    bool holds(const QString& name, const FileIdentity& identity) const;
    // Writes the folder's entries through to the disk.
    bool sync() const;

    static QByteArray encoded(const QString& name);

  private:
    FolderHandle(int fd, const QString& path) : fd_(fd), path_(path) {}
    static FolderHandle failed(const QString& path, int error);
    void close();

    int fd_ = -1;
    int error_ = 0;
    QString path_;
};

using SharedFolder = std::shared_ptr<const FolderHandle>;
