/*
 * Implements the header's rules with one walker. walk splits the path into a queue of parts and
 * opens each folder below the last with O_PATH and O_NOFOLLOW, splicing a trusted link's target
 * into the front of the queue. The public functions use walk to get the folder that holds the last
 * part, then make one *at call on that name and close the folder while keeping that call's errno.
 * followLink and trustedLink share the ownership test in trusted.
 */
#include "platform/system/TrustedPath.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <deque>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace TrustedPath {

namespace {

// As many links as the kernel itself follows on one path.
constexpr int kMaxLinks = 40;

bool trustedOwner(uid_t uid)
{
    // 0 is the superuser; the effective id is the one the kernel checks file access against.
    return uid == 0 || uid == ::geteuid();
}

bool trusted(const struct stat& folder, const struct stat& link)
{
    if (!trustedOwner(folder.st_uid))
        return false;
    // A folder that only its trusted owner may write cannot have received a link from anyone else.
    if (!(folder.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    // In a sticky folder only an entry's owner, the folder's owner or the superuser may remove or
    // rename the entry, so a link owned by a trusted user cannot have been swapped by another
    // user.
    return (folder.st_mode & S_ISVTX) && trustedOwner(link.st_uid);
}

void pushParts(std::deque<std::string>& rest, const std::string& path)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // Empty parts from doubled or trailing slashes are dropped, and so are "." parts; ".."
        // stays and is opened like any other part.
        if (end > start && !(end - start == 1 && path[start] == '.'))
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // The parts go to the front, so a link's target is walked before whatever followed the link:
    // rest [c] and target x/./y give [x, y, c].
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

int reopen(int fd, int flags)
{
    return ::openat(fd, ".", flags | O_CLOEXEC);
}

int openRoot(bool absolute)
{
    return ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Replaces cur by the folder a trusted link leads from; false (errno set) for any other link.
bool followLink(int& cur, const std::string& part, const struct stat& link, std::deque<std::string>& rest,
                int& links)
{
    struct stat folder {};
    if (::fstat(cur, &folder) != 0)
        return false;
    // The counter spans the whole walk, so links that lead to one another stop after kMaxLinks
    // with ELOOP.
    if (!trusted(folder, link) || ++links > kMaxLinks) {
        errno = ELOOP;
        return false;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(cur, part.c_str(), target, sizeof target - 1);
    if (n <= 0) {
        if (n == 0)
            errno = ENOENT;
        return false;
    }
    const std::string to(target, size_t(n));
    // A relative target goes on from cur, the folder that holds the link; an absolute one starts
    // again at the root.
    if (to.front() == '/') {
        const int root = openRoot(true);
        if (root < 0)
            return false;
        ::close(cur);
        cur = root;
    }
    pushParts(rest, to);
    return true;
}

// Walks every part of the path but the last, and the last too where it is a link to follow.
// Returns the folder of the last part (O_PATH) and its name; -1 with errno on failure.
int walk(const char* path, std::string* last, bool followLast)
{
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    std::deque<std::string> rest;
    pushParts(rest, path);
    int cur = openRoot(path[0] == '/');
    int links = 0;
    while (cur >= 0) {
        if (rest.empty()) {
            last->assign(1, '.'); // not = ".": GCC 12 warns wrongly of overlapping copies there
            return cur;
        }
        const std::string part = rest.front();
        rest.pop_front();
        const bool isLast = rest.empty();
        struct stat info {};
        if (::fstatat(cur, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing last part is no failure: its folder and name are handed back so the caller
            // can create it, for example with O_CREAT.
            if (isLast && errno == ENOENT) {
                *last = part;
                return cur;
            }
            break;
        }
        // A link in the middle of the path is always followed if it is trusted; a link as the last
        // part only when followLast asks for it.
        if (S_ISLNK(info.st_mode) && (!isLast || followLast)) {
            if (!followLink(cur, part, info, rest, links))
                break;
            continue;
        }
        if (isLast) {
            *last = part;
            return cur;
        }
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            break;
        }
        // O_NOFOLLOW keeps a link swapped in after the fstatat check from being entered.
        const int next = ::openat(cur, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            break;
        ::close(cur);
        cur = next;
    }
    // close may overwrite errno, so the failure's own error is saved and restored around it.
    const int error = errno;
    if (cur >= 0)
        ::close(cur);
    errno = error;
    return -1;
}

int closeAfter(int folder, int result)
{
    const int error = errno;
    ::close(folder);
    errno = error;
    return result;
}

} // namespace

int openFolder(const char* path, Last last)
{
    std::string name;
    const int folder = walk(path, &name, last == Last::Follow);
    if (folder < 0)
        return -1;
    // The walk ended on the folder itself (the root, or a path of "." parts only), so that folder
    // is reopened for reading rather than looked up by name.
    if (name == ".")
        return closeAfter(folder, reopen(folder, O_RDONLY | O_DIRECTORY));
    return closeAfter(folder, openFolderAt(folder, name.c_str()));
}

int openFolderAt(int dirfd, const char* name)
{
    const int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR) {
        // O_DIRECTORY answers a link with ENOTDIR; the message should name the link.
        struct stat info {};
        const bool link = ::fstatat(dirfd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        errno = link ? ELOOP : ENOTDIR;
    }
    return fd;
}

int openFolder(const QString& path, Last last)
{
    return openFolder(QFile::encodeName(path).constData(), last);
}

int openParent(const char* path, QByteArray* name)
{
    std::string last;
    const int folder = walk(path, &last, false);
    if (folder >= 0)
        *name = QByteArray(last.data(), qsizetype(last.size()));
    return folder;
}

int openParent(const QString& path, QByteArray* name)
{
    return openParent(QFile::encodeName(path).constData(), name);
}

int openFile(const char* path, int flags, mode_t mode, Last last)
{
    std::string name;
    const int folder = walk(path, &name, last == Last::Follow);
    if (folder < 0)
        return -1;
    // With Last::NoFollow a last part that is a link arrives here unchanged and O_NOFOLLOW fails
    // it with ELOOP; with Follow, walk has already resolved it.
    return closeAfter(folder, ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

int openFile(const QString& path, int flags, mode_t mode, Last last)
{
    return openFile(QFile::encodeName(path).constData(), flags, mode, last);
}

bool statOf(const QString& path, struct stat* info, Last last)
{
    std::string name;
    const int folder = walk(QFile::encodeName(path).constData(), &name, last == Last::Follow);
    if (folder < 0)
        return false;
    return closeAfter(folder, ::fstatat(folder, name.c_str(), info, AT_SYMLINK_NOFOLLOW)) == 0;
}

bool trustedLink(int dirfd, const char* name)
{
    struct stat folder {};
    struct stat link {};
    return ::fstat(dirfd, &folder) == 0 && ::fstatat(dirfd, name, &link, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(link.st_mode) && trusted(folder, link);
}

} // namespace TrustedPath
