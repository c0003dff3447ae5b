/*
 * Owns one folder descriptor opened through TrustedPath, together with the path it was opened by,
 * and opens or makes folders beneath it by descriptor. A failed open gives a handle with fd -1
 * that keeps the path and errno. openBelow and makeBelow on such a handle pass that error on
 * instead of trying. Moves hand the descriptor over and leave -1 behind, so only one handle closes
 * it.
 */
#include "platform/system/FolderHandle.h"

#include "platform/system/FolderSync.h"
#include "platform/system/SystemErrorText.h"
#include "platform/system/TrustedPath.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderHandle::~FolderHandle()
{
    close();
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : fd_(other.fd_), error_(other.error_), path_(std::move(other.path_))
{
    other.fd_ = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        error_ = other.error_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

void FolderHandle::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Setting -1 makes a second close, or the destructor after an explicit close, do nothing.
    fd_ = -1;
}

FolderHandle FolderHandle::failed(const QString& path, int error)
{
    FolderHandle handle(-1, path);
    handle.error_ = error;
    return handle;
}

FolderHandle FolderHandle::adopt(int fd, const QString& path)
{
    return FolderHandle(fd, path);
}

QByteArray FolderHandle::encoded(const QString& name)
{
    return QFile::encodeName(name);
}

FolderHandle FolderHandle::open(const QString& path, Last last)
{
    // Example: "/a/b/../c/" becomes "/a/c", so messages, pathOf and stillNamed all work from this
    // form.
    const QString clean = QDir::cleanPath(path);
    const int fd = TrustedPath::openFolder(clean, last == Last::Follow ? TrustedPath::Last::Follow
                                                                         : TrustedPath::Last::NoFollow);
    // errno is read right after the failed open, before anything can change it.
    return fd < 0 ? failed(clean, errno) : FolderHandle(fd, clean);
}

FolderHandle FolderHandle::openBelow(const QString& name) const
{
    const int fd = fd_ < 0 ? -1 : TrustedPath::openFolderAt(fd_, encoded(name).constData());
    // A failed parent passes its own error on, since no open was tried.
    return fd < 0 ? failed(pathOf(name), fd_ < 0 ? error_ : errno) : FolderHandle(fd, pathOf(name));
}

FolderHandle FolderHandle::makeBelow(const QString& name, mode_t mode) const
{
    if (fd_ < 0)
        return failed(pathOf(name), error_);
    // Fails with EEXIST when anything of that name, a link included, is there. The mode is reduced
    // by the umask.
    if (::mkdirat(fd_, encoded(name).constData(), mode) != 0)
        return failed(pathOf(name), errno);
    return openBelow(name);
}

QString FolderHandle::pathOf(const QString& name) const
{
    // Example: "/" and "x" give "/x"; "/a" and "x" give "/a/x".
    return path_.endsWith(QLatin1Char('/')) ? path_ + name : path_ + QLatin1Char('/') + name;
}

QString FolderHandle::errorString() const
{
    if (error_ == ELOOP)
        return QStringLiteral("Der Ordner „%1“ ist eine Verknüpfung oder liegt hinter einer, die ein anderer Benutzer "
                              "angelegt haben kann; ihr wird nicht gefolgt.")
            .arg(QDir::toNativeSeparators(path_));
    return QStringLiteral("Der Ordner „%1“ kann nicht geöffnet werden: %2")
        .arg(QDir::toNativeSeparators(path_), SystemErrorText::of(error_));
}

FileIdentity FolderHandle::identity() const
{
    return fd_ < 0 ? FileIdentity() : FileIdentity::ofHandle(fd_);
}

bool FolderHandle::stillNamed() const
{
    struct stat named {};
    struct stat held {};
    // The last part is not followed, so a link put at path_ is compared by its own identity and
    // does not match.
    return fd_ >= 0 && TrustedPath::statOf(path_, &named, TrustedPath::Last::NoFollow) && ::fstat(fd_, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

bool FolderHandle::holds(const QString& name, const FileIdentity& identity) const
{
    // An invalid identity never matches, so a missing name or a closed handle answers false.
    return fd_ >= 0 && FileIdentity::ofEntry(fd_, encoded(name)) == identity;
}

bool FolderHandle::sync() const
{
    return FolderSync::syncOpen(fd_);
}
