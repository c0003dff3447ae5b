/*
 * Takes a non-waiting shared or exclusive lock on a lock file, and keeps a process-wide list of
 * the lock files this process holds. tryLock clears the state of the last try and calls the
 * platform's attempt. On POSIX it then checks that the path still names the locked file, and tries
 * again up to eight times before giving up with Busy. Only a lock that passes this check is
 * recorded by noteHeld, and a later Busy looks up the conflicting file in that list. unlock
 * removes the entry before closing the handle; moves hand over both, so only one object releases
 * them.
 */
#include "platform/system/FileLock.h"

#include "platform/system/FileRights.h"
#include "platform/system/SystemErrorText.h"
#include "platform/system/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The lock files this process holds, one entry per lock: a conflict with one of them is (also) a
// conflict with this program itself.
std::mutex heldMutex;

// A function-local static, built on first use; every read or change of it must hold heldMutex.
std::vector<FileIdentity>& heldFiles()
{
    static std::vector<FileIdentity> files;
    return files;
}

// An invalid identity never compares equal, so when the handle's identity cannot be read this
// answers false.
bool heldInThisProcess(const FileIdentity& file)
{
    const std::lock_guard<std::mutex> guard(heldMutex);
    return std::find(heldFiles().begin(), heldFiles().end(), file) != heldFiles().end();
}

// Erases only the first matching entry, so the same file held twice in the process keeps the other
// entry. Resetting file makes a second call do nothing.
void forgetHeld(FileIdentity& file)
{
    if (!file.isValid())
        return;
    const std::lock_guard<std::mutex> guard(heldMutex);
    const auto found = std::find(heldFiles().begin(), heldFiles().end(), file);
    if (found != heldFiles().end())
        heldFiles().erase(found);
    file = FileIdentity();
}

#ifndef Q_OS_WIN
// Opens the lock file in its folder, never through a link (TrustedPath) and only as a regular file;
// a new one gets the folder's read and write bits and its group, so the other users of a shared
// folder can lock it too. -1 with errno set; ENXIO for a name that holds no regular file.
int openLockFile(const QString& path, bool write, bool mayCreate, bool* created)
{
    QByteArray name;
    const int folder = TrustedPath::openParent(path, &name);
    if (folder < 0)
        return -1;
    const int access = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    // The exclusive create comes first, so created is set only when this call made the file. A
    // link under the name makes O_EXCL fail with EEXIST, and the plain open below then fails with
    // ELOOP because of O_NOFOLLOW.
    if (mayCreate && write) {
        fd = ::openat(folder, name.constData(), access | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            // Widens the 0600 of the new file to what its folder gives, from the open folder
            // handle.
            FileRights::fitNew(fd, folder, path);
            *created = true;
        }
    }
    // Opens plainly when creating was not wanted, when the open is read-only, or when the file
    // already exists; any other create error is passed on as it is.
    if (fd < 0 && (!mayCreate || !write || errno == EEXIST))
        fd = ::openat(folder, name.constData(), access);
    // Saved here because close may change errno.
    const int error = errno;
    ::close(folder);
    struct stat info {};
    // O_NONBLOCK keeps a FIFO under the name from blocking the open. fstat then turns anything but
    // a regular file into ENXIO, including a folder opened read-only.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    // Gives the caller the open's own errno back, not one left by close or fstat.
    errno = error;
    return fd;
}

QString unusableText(const QString& path, int error)
{
    if (error == ELOOP)
        return QStringLiteral("Die Sperrdatei „%1“ ist eine symbolische Verknüpfung oder liegt hinter einer, die ein "
                              "anderer Benutzer angelegt haben kann; sie wird nicht verwendet.")
            .arg(native(path));
    if (error == ENXIO || error == ENODEV)
        return QStringLiteral("Die Sperrdatei „%1“ ist keine gewöhnliche Datei; sie wird nicht verwendet.")
            .arg(native(path));
    return QStringLiteral("Die Sperrdatei „%1“ kann nicht geöffnet werden: %2").arg(native(path), SystemErrorText::of(error));
}

// An open file description's lock where the kernel has them, else the process's.
int setLock(int fd, FileLock::Mode mode, bool lock)
{
    // Zero-initialised: l_start 0 and l_len 0 cover the whole file however long it grows, and
    // l_pid 0 is what open-file-description locks require.
    struct flock range {};
    range.l_type = short(!lock ? F_UNLCK : mode == FileLock::Mode::Exclusive ? F_WRLCK : F_RDLCK);
    range.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0)
        return 0;
    // EINVAL means the kernel does not know F_OFD_SETLK, so it falls back to the per-process lock.
    // Other errors, such as EAGAIN for a conflict, are returned as they are.
    if (errno != EINVAL)
        return -1;
#endif
    return ::fcntl(fd, F_SETLK, &range);
}
#endif

} // namespace

FileLock::~FileLock()
{
    unlock();
}

// The source keeps handle -1 and an invalid identity, so its destructor neither closes the file
// nor drops the list entry the new owner now holds.
FileLock::FileLock(FileLock&& other) noexcept
    : handle_(other.handle_), error_(std::move(other.error_)), path_(std::move(other.path_)),
      held_(other.held_), busyHere_(other.busyHere_), created_(other.created_)
{
    other.handle_ = -1;
    other.held_ = FileIdentity();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    // Without this guard, unlock would close the very handle that is being kept.
    if (this != &other) {
        unlock();
        handle_ = other.handle_;
        error_ = std::move(other.error_);
        path_ = std::move(other.path_);
        held_ = other.held_;
        busyHere_ = other.busyHere_;
        created_ = other.created_;
        other.handle_ = -1;
        other.held_ = FileIdentity();
    }
    return *this;
}

// Called only after the name was checked. A handle whose identity cannot be read is not recorded,
// so busyInThisProcess cannot see it later.
void FileLock::noteHeld()
{
    held_ = FileIdentity::ofHandle(handle_);
    if (!held_.isValid())
        return;
    const std::lock_guard<std::mutex> guard(heldMutex);
    heldFiles().push_back(held_);
}

FileLock::Result FileLock::tryLock(const QString& path, Mode mode, bool mayCreate)
{
    // Everything a caller reads after this call (errorString, neverUsable, busyInThisProcess,
    // created) describes only this call's result.
    unlock();
    created_ = false;
    neverUsable_ = false;
    error_.clear();
    busyHere_ = false;
    path_ = path;
    // A holder that replaced the folder meanwhile leaves us a lock on a file nobody else sees.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // this-> is needed because the loop variable attempt hides the member function of the same
        // name.
        const Result result = this->attempt(path, mode, mayCreate);
        if (result != Result::Locked)
            return result;
        if (stillNamedBy(path)) {
            noteHeld();
            return result;
        }
        // held_ is still invalid here, so this only closes the handle to the file that was
        // replaced and loops to lock whatever the name now holds.
        unlock();
    }
    error_ = QStringLiteral("Die Sperrdatei „%1“ wird laufend ersetzt.").arg(native(path));
    return Result::Busy;
}

#ifdef Q_OS_WIN

FileLock::Result FileLock::attempt(const QString& path, Mode mode, bool mayCreate)
{
    // Sharing read, write and delete keeps other openers and removal of the file unblocked.
    // OPEN_ALWAYS creates the file when mayCreate is set; created_ stays false on this platform.
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(native(path).utf16()), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              mayCreate ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = QStringLiteral("Die Sperrdatei „%1“ kann nicht geöffnet werden.").arg(native(path));
        return Result::Unavailable;
    }
    OVERLAPPED range{};
    // The zeroed OVERLAPPED puts the lock at offset 0, and the lengths 1 and 0 make it one byte
    // long.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(file, flags, 0, 1, 0, &range)) {
        // The identity is read while the handle is still open, before CloseHandle.
        busyHere_ = heldInThisProcess(FileIdentity::ofHandle(reinterpret_cast<qintptr>(file)));
        CloseHandle(file);
        return Result::Busy;
    }
    handle_ = reinterpret_cast<qintptr>(file);
    return Result::Locked;
}

bool FileLock::stillNamedBy(const QString&) const
{
    return true; // a folder with an open file in it cannot be renamed here
}

void FileLock::unlock()
{
    if (handle_ < 0)
        return;
    forgetHeld(held_);
    CloseHandle(reinterpret_cast<HANDLE>(handle_)); // closing ends the lock
    handle_ = -1;
}

#else

FileLock::Result FileLock::attempt(const QString& path, Mode mode, bool mayCreate)
{
    bool created = false;
    int fd = openLockFile(path, true, mayCreate, &created);
    // An exclusive lock needs a descriptor open for writing, but a shared one does not, so only
    // Shared retries read-only.
    if (fd < 0 && mode == Mode::Shared && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = openLockFile(path, false, false, &created); // a read lock needs only reading
    if (fd < 0) {
        const int reason = errno;
        error_ = unusableText(path, reason);
        // These reasons describe what lies under the name (a link, a non-regular file, a folder
        // opened for writing), which waiting does not change.
        neverUsable_ = reason == ELOOP || reason == ENXIO || reason == ENODEV || reason == EISDIR;
        return Result::Unavailable;
    }
    if (setLock(fd, mode, true) != 0) {
        const int reason = errno;
        // F_SETLK reports a conflicting lock as either EAGAIN or EACCES, so both mean Busy.
        if (reason == EAGAIN || reason == EACCES)
            busyHere_ = heldInThisProcess(FileIdentity::ofHandle(fd));
        ::close(fd);
        if (reason == EAGAIN || reason == EACCES)
            return Result::Busy;
        error_ = QStringLiteral("Die Sperrdatei „%1“ kann nicht gesperrt werden: %2")
                     .arg(native(path), SystemErrorText::of(reason));
        return Result::Unavailable;
    }
    handle_ = fd;
    // Set only on success, so created() never reports a file from a failed try.
    created_ = created;
    return Result::Locked;
}

// Returns false without unlocking when nothing is held or this lock did not create the file.
// Otherwise it always unlocks, even when the removal fails.
bool FileLock::removeIfCreated()
{
    if (handle_ < 0 || !created_)
        return false;
    QByteArray name;
    const int folder = TrustedPath::openParent(path_, &name);
    // The name is removed only while it still names the held file, so a file someone else put
    // there meanwhile stays.
    const bool removed = folder >= 0 && FileIdentity::ofEntry(folder, name) == FileIdentity::ofHandle(handle_) &&
                         ::unlinkat(folder, name.constData(), 0) == 0;
    if (folder >= 0)
        ::close(folder);
    unlock();
    return removed;
}

bool FileLock::stillNamedBy(const QString& path) const
{
    // False when the name no longer resolves, since an invalid identity equals nothing.
    return FileIdentity::ofHandle(handle_) == FileIdentity::of(path);
}

void FileLock::unlock()
{
    if (handle_ < 0)
        return;
    forgetHeld(held_);
    ::close(int(handle_)); // closing the description ends its lock
    handle_ = -1;
}

#endif
