#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class FileLock;
class QTemporaryDir;

// A temporary folder private to the user and one running program instance:
// "<base>/<program name>/<random>/". The first usable base is taken, at first the user's
// runtime folder (XDG_RUNTIME_DIR), else the user's cache folder. The program's folder there
// is created with mode 0700; one that is a link, belongs to another user or is open to
// others is never used nor written into. The instance's own folder (mode 0700) holds a locked
// file while the instance runs; a new instance removes the folders of instances that no
// longer run and keeps those of running ones. The destructor removes the instance's folder.
// The lock files die with the session: the locks are the system's byte-range locks, which
// nothing writes into the files nor syncs to the disk.
class InstanceTempDir {
  public:
    explicit InstanceTempDir(const QString& programName);
    InstanceTempDir(const QString& programName, const QStringList& bases);
    ~InstanceTempDir();
    InstanceTempDir(const InstanceTempDir&) = delete;
    InstanceTempDir& operator=(const InstanceTempDir&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    // Ends in "/"; empty when there is no folder.
    QString path() const { return path_; }
    // Why there is no folder, in German.
    QString errorText() const { return error_; }
    // Removes the instance's folder now; path() becomes empty.
    void remove();

    // The user's runtime folder and cache folder, as far as the system names them.
    static QStringList defaultBases();

  private:
    // "<base>/<program name>" once it is made or found private to the user; else empty and error_ says why.
    QString privateProgramFolder(const QString& base, const QString& programName);
    bool createIn(const QString& base, const QString& programName);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FileLock> lock_;
    QString path_;
    QString error_;
};
