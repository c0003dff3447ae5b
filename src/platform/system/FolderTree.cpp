/*
 * Lists, walks and deletes folder trees through descriptors opened with openat relative to their
 * parent, using O_NOFOLLOW and lstat-style status, so a link is handled as an entry and not
 * entered. walk lists each folder whole with namesIn before visiting it, descends into a
 * sub-folder first and calls visit afterwards. That order lets removeContents unlink a folder's
 * entries before the folder itself, and removeEntry builds on removeContents for a single named
 * entry.
 */
#include "platform/system/FolderTree.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace FolderTree {

namespace {

constexpr int kMaxDepth = 128;

bool walkBelow(int folder, const QString& prefix, int depth, const std::function<void(const Entry&)>& visit,
               const std::function<bool(const Entry&)>& enter)
{
    // Past depth 128 the folder is not listed and the walk reports incomplete; each level holds
    // one open descriptor.
    if (depth > kMaxDepth)
        return false;
    std::vector<QByteArray> names;
    // Names are read up front, so entries that visit removes do not disturb the listing.
    bool complete = namesIn(folder, &names);
    for (const QByteArray& name : names) {
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        const QString relative = prefix + QFile::decodeName(name);
        const Entry entry{folder, name, relative, info};
        // Only folders are offered to enter; an empty enter means every sub-folder is entered.
        if (S_ISDIR(info.st_mode) && (!enter || enter(entry))) {
            const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below < 0) {
                complete = false;
            } else {
                // The recursion runs before the AND with complete, so a sibling's failure never
                // skips it, and a deeper failure makes the whole walk report incomplete.
                complete = walkBelow(below, relative + QLatin1Char('/'), depth + 1, visit, enter) && complete;
                ::close(below);
            }
        }
        // Called after the recursion, so a folder is visited only once its entries have been.
        visit(entry);
    }
    return complete;
}

} // namespace

bool namesIn(int folder, std::vector<QByteArray>* names)
{
    // fdopendir takes ownership of the descriptor and closedir closes it, so "." is opened anew to
    // leave the caller's descriptor open.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return false;
    DIR* list = ::fdopendir(copy);
    if (!list) {
        ::close(copy);
        return false;
    }
    // readdir returns null both at the end and on an error; only errno tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(list)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->emplace_back(entry->d_name);
    }
    const bool complete = errno == 0;
    ::closedir(list);
    return complete;
}

bool walk(int folder, const std::function<void(const Entry&)>& visit, const std::function<bool(const Entry&)>& enter)
{
    return walkBelow(folder, QString(), 0, visit, enter);
}

bool removeContents(int folder)
{
    bool removed = true;
    const bool listed = walk(folder, [&removed](const Entry& entry) {
        const int flags = S_ISDIR(entry.info.st_mode) ? AT_REMOVEDIR : 0;
        // An entry already gone (ENOENT) counts as removed.
        if (::unlinkat(entry.folder, entry.name.constData(), flags) != 0 && errno != ENOENT)
            removed = false;
    });
    return listed && removed;
}

bool removeEntry(int folder, const QByteArray& name)
{
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
    const int below = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (below < 0)
        return false;
    const bool emptied = removeContents(below);
    ::close(below);
    // The folder itself is removed only once everything in it is gone.
    return emptied && (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace FolderTree
