/*
 * Replaces the open, unlink and readlink system calls of SQLite's unix VFSes with versions that
 * reach files through TrustedPath. Each successful open also records the device and file number of
 * the opened handle under its path. opened() later looks that record up by a connection's file
 * name. install() swaps the calls in once; the map and its mutex are the only shared state.
 */
#include "platform/dataset/SqliteFileGuard.h"

#include "platform/system/TrustedPath.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>

#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SqliteFileGuard {

namespace {

// Serializes guardedOpen's writes and opened()'s reads of the map below.
std::mutex openedMutex;

std::unordered_map<std::string, FileIdentity>& openedFiles()
{
    // Built on first use and keyed by the path exactly as SQLite passed it, so a later open of the
    // same path replaces the earlier identity.
    static std::unordered_map<std::string, FileIdentity> files;
    return files;
}

int guardedOpen(const char* path, int flags, int mode)
{
    const int fd = TrustedPath::openFile(path, flags, mode_t(mode));
    if (fd >= 0) {
        // errno is saved because reading the identity may change it; the caller sees errno as the
        // open left it.
        const int error = errno;
        const FileIdentity identity = FileIdentity::ofHandle(fd);
        {
            const std::lock_guard<std::mutex> guard(openedMutex);
            openedFiles()[path] = identity;
        }
        errno = error;
    }
    return fd;
}

int guardedUnlink(const char* path)
{
    QByteArray name;
    const int folder = TrustedPath::openParent(path, &name);
    if (folder < 0)
        return -1;
    // Flag 0 removes a file, never a directory, by its name relative to the parent folder already
    // opened.
    const int result = ::unlinkat(folder, name.constData(), 0);
    const int error = errno;
    ::close(folder);
    errno = error;
    return result;
}

ssize_t guardedReadlink(const char* path, char* buffer, size_t size)
{
    QByteArray name;
    const int folder = TrustedPath::openParent(path, &name);
    if (folder < 0)
        return -1;
    ssize_t result = -1;
    // A link TrustedPath does not trust is reported as ELOOP instead of being read.
    if (TrustedPath::trustedLink(folder, name.constData()))
        result = ::readlinkat(folder, name.constData(), buffer, size);
    else
        errno = ELOOP;
    const int error = errno;
    ::close(folder);
    errno = error;
    return result;
}

void override(sqlite3_vfs* vfs, const char* call, sqlite3_syscall_ptr replacement)
{
    // A VFS that is missing (null) or too old to accept replaced system calls is left unchanged.
    if (vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall)
        vfs->xSetSystemCall(vfs, call, replacement);
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // SQLite is initialized first so the built-in unix VFSes are registered before they are
        // looked up.
        sqlite3_initialize();
        for (const char* name : {"unix", "unix-excl", "unix-dotfile", "unix-none"}) {
            sqlite3_vfs* vfs = sqlite3_vfs_find(name);
            override(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&guardedOpen));
            override(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(&guardedUnlink));
            override(vfs, "readlink", reinterpret_cast<sqlite3_syscall_ptr>(&guardedReadlink));
        }
    });
}

FileIdentity opened(sqlite3* db, const char* schema)
{
    const char* name = sqlite3_db_filename(db, schema);
    // A database with no file name, such as one in memory, has no identity to report.
    if (!name || !*name)
        return {};
    const std::lock_guard<std::mutex> guard(openedMutex);
    const auto found = openedFiles().find(name);
    return found == openedFiles().end() ? FileIdentity() : found->second;
}

} // namespace SqliteFileGuard
