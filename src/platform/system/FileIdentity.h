#pragma once

#include <QString>
#include <QtGlobal>

// Which file a name or an open handle stands for (its device and file number), so a program can
// tell whether a name still names the file it opened under it, or another program replaced it.
class FileIdentity {
  public:
    FileIdentity() = default;
    // Invalid when the name names nothing that can be looked at. The way there is resolved as
    // TrustedPath does (a link another user may have put there is not followed).
    static FileIdentity of(const QString& path);
    static FileIdentity ofHandle(qintptr handle);
    // The entry name of an open folder, a link not followed.
    static FileIdentity ofEntry(int folder, const QByteArray& name);

    bool isValid() const { return valid_; }
    quint64 device() const { return device_; }
    quint64 file() const { return file_; }
    // Two invalid identities are never the same file.
    bool operator==(const FileIdentity& other) const
    {
        return valid_ && other.valid_ && device_ == other.device_ && file_ == other.file_;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }

  private:
    bool valid_ = false;
    quint64 device_ = 0;
    quint64 file_ = 0;
};
