#pragma once

#include <QFile>
#include <QString>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

// The permission bits of a file or folder itself (a link is not followed); -1 when it is missing.
inline int fileMode(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// The mode, owner and group of a file or folder.
struct Rights {
    mode_t mode;
    uid_t owner;
    gid_t group;
    bool operator==(const Rights&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rights& r)
{
    return out << std::oct << r.mode << std::dec << ' ' << r.owner << ':' << r.group;
}

// Those of the file or folder itself (a link is not followed); all zero when it is missing.
inline Rights rightsOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0, 0};
    return {mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// Gives them to a file or folder (owner and group as the superuser); false when refused.
inline bool setRights(const QString& path, const Rights& r)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), r.owner, r.group) == 0 && ::chmod(name.constData(), r.mode) == 0;
}
