#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder for one test; its path ends in "/".
class TempDir {
public:
    // OtherUsers: another user (tests/support/AsOtherUser) can reach the folder, also where the
    // temporary folder (TMPDIR) is private to this user: it lies in the first of TMPDIR, /tmp and
    // /var/tmp that every user may pass through, and lets others read and pass through it.
    enum class Reach { Owner, OtherUsers };
    explicit TempDir(Reach reach = Reach::Owner);
    QString path() const;
    QString file(const QString& name) const;
    // Writes a file (creating sub-folders) and returns its full path.
    QString write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};
