/*
 * Identifies a file by device or volume together with a file number, so that two names, or a name
 * and an open handle, can be compared as the same file. On Windows the numbers come from a
 * handle's file information; elsewhere they come from stat, fstatat or fstat. A failed lookup
 * leaves valid_ false, with device_ and file_ read from the zero-initialised structure.
 */
#include "platform/system/FileIdentity.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "platform/system/TrustedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#endif

#ifdef Q_OS_WIN

namespace {

// The volume serial number serves as device, and the two 32-bit halves of the file index are
// joined into one 64-bit number.
void fromHandle(HANDLE handle, bool* valid, quint64* device, quint64* file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    *valid = GetFileInformationByHandle(handle, &info);
    *device = info.dwVolumeSerialNumber;
    *file = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

} // namespace

FileIdentity FileIdentity::of(const QString& path)
{
    FileIdentity identity;
    // Access 0 with every share mode opens only for metadata without blocking other users, and
    // backup semantics let a folder be opened as well.
    HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return identity;
    fromHandle(handle, &identity.valid_, &identity.device_, &identity.file_);
    CloseHandle(handle);
    return identity;
}

FileIdentity FileIdentity::ofHandle(qintptr handle)
{
    FileIdentity identity;
    fromHandle(reinterpret_cast<HANDLE>(handle), &identity.valid_, &identity.device_, &identity.file_);
    return identity;
}

#else

FileIdentity FileIdentity::of(const QString& path)
{
    FileIdentity identity;
    struct stat named {};
    // A final link is followed, so this is the identity of what the link points at.
    identity.valid_ = TrustedPath::statOf(path, &named, TrustedPath::Last::Follow);
    identity.device_ = quint64(named.st_dev);
    identity.file_ = quint64(named.st_ino);
    return identity;
}

FileIdentity FileIdentity::ofEntry(int folder, const QByteArray& name)
{
    FileIdentity identity;
    struct stat named {};
    // A final link is not followed, so this is the link's own identity, unlike of().
    identity.valid_ = ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    identity.device_ = quint64(named.st_dev);
    identity.file_ = quint64(named.st_ino);
    return identity;
}

FileIdentity FileIdentity::ofHandle(qintptr handle)
{
    FileIdentity identity;
    struct stat held {};
    // The handle is taken as a file descriptor.
    identity.valid_ = ::fstat(int(handle), &held) == 0;
    identity.device_ = quint64(held.st_dev);
    identity.file_ = quint64(held.st_ino);
    return identity;
}

#endif
