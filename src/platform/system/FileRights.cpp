#include "platform/system/FileRights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <deque>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileRights {

#ifdef Q_OS_WIN

void takeOver(const QString&, const QString&) {}
void fitNew(const QString&, const QString&) {}
void fitNew(int, const QString&) {}

#else

namespace {

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

bool statOf(const QString& path, struct stat* info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

// An entry of our own, opened without following a link; -1 when it cannot be.
int openOwn(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// The bits that pass from one entry to another: a file's set-user-ID bit would now name another owner.
mode_t passing(const struct stat& from, bool toFolder)
{
    return from.st_mode & (toFolder ? mode_t(S_ISGID | S_ISVTX | 0777) : mode_t(0777));
}

// The group, and as the superuser the owner, first: a change of either may clear bits of the mode.
// False where the file system refused a part; the rest is set all the same.
bool apply(int fd, uid_t owner, gid_t group, mode_t mode)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    const uid_t newOwner = ::geteuid() == 0 && now.st_uid != owner ? owner : uid_t(-1);
    bool kept = true;
    // Where the owner may not be set (a share that maps the superuser to nobody) the group may.
    if (newOwner != uid_t(-1) || now.st_gid != group)
        kept = ::fchown(fd, newOwner, group) == 0 ||
               (newOwner != uid_t(-1) && ::fchown(fd, uid_t(-1), group) == 0);
    return ::fchmod(fd, mode) == 0 && kept;
}

void fitTo(int fd, const struct stat& folder)
{
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return;
    const bool isFolder = S_ISDIR(own.st_mode);
    mode_t mode = own.st_mode & 07777;
    mode |= folder.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    if (!(folder.st_mode & S_ISVTX))
        mode |= folder.st_mode & (S_IWGRP | S_IWOTH);
    if (isFolder)
        mode |= folder.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH | S_ISGID);
    apply(fd, own.st_uid, folder.st_gid, mode);
}

} // namespace

void takeOver(const QString& path, const QString& model)
{
    struct stat old {};
    if (!statOf(model, &old))
        return fitNew(path, folderOf(model));
    const int fd = openOwn(path);
    if (fd < 0)
        return;
    struct stat own {};
    if (::fstat(fd, &own) == 0)
        apply(fd, old.st_uid, old.st_gid, passing(old, S_ISDIR(own.st_mode)));
    ::close(fd);
}

void fitNew(const QString& path, const QString& folder)
{
    const int fd = openOwn(path);
    if (fd < 0)
        return;
    fitNew(fd, folder.isEmpty() ? folderOf(path) : folder);
    ::close(fd);
}

void fitNew(int fd, const QString& folder)
{
    struct stat info {};
    if (statOf(folder, &info))
        fitTo(fd, info);
}

#endif

void takeOverTree(const QString& fresh, const QString& model)
{
    takeOver(fresh, model);
    std::deque<QString> folders{QString()}; // below fresh, each ending in "/"; a folder before its entries
    while (!folders.empty()) {
        const QString below = folders.front();
        folders.pop_front();
        const QFileInfoList entries =
            QDir(fresh + QLatin1Char('/') + below)
                .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.isSymLink())
                continue;
            const QString name = below + entry.fileName();
            const QFileInfo old(model + QLatin1Char('/') + name);
            if (old.exists() && !old.isSymLink() && old.isDir() == entry.isDir())
                takeOver(entry.filePath(), old.filePath());
            else
                fitNew(entry.filePath());
            if (entry.isDir())
                folders.push_back(name + QLatin1Char('/'));
        }
    }
}

} // namespace FileRights
