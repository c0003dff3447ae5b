/*
 * Replaces the entry at target with the entry at fresh, each named inside an open folder. On Linux
 * it first tries one atomic exchange; otherwise it renames target to aside, then fresh to target,
 * and moves aside back if the second rename fails. The folders whose entries changed are synced,
 * and the result tells whether the replacement happened and whether it reached the disk.
 */
#include "platform/system/FolderSwap.h"

#include "platform/system/FolderHandle.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace {

enum class Exchange { Done, Unsupported, Failed };

Exchange exchange(const FolderSwap::Place& a, const FolderSwap::Place& b)
{
#ifdef Q_OS_LINUX
    if (::renameat2(a.folder.fd(), FolderHandle::encoded(a.name).constData(), b.folder.fd(),
                    FolderHandle::encoded(b.name).constData(), RENAME_EXCHANGE) == 0)
        return Exchange::Done;
    // These errors mean the system or file system offers no exchange, so the two-rename path is
    // tried; any other error keeps target.
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? Exchange::Unsupported : Exchange::Failed;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return Exchange::Unsupported;
#endif
}

bool move(const FolderSwap::Place& from, const FolderSwap::Place& to)
{
    return ::renameat(from.folder.fd(), FolderHandle::encoded(from.name).constData(), to.folder.fd(),
                      FolderHandle::encoded(to.name).constData()) == 0;
}

// Both folders whose entries changed, each once; false when either could not be synced.
bool syncFolders(const FolderHandle& a, const FolderHandle& b)
{
    const bool synced = a.sync();
    // When both are the same folder, it is synced only once.
    if (a.identity() == b.identity())
        return synced;
    return b.sync() && synced;
}

} // namespace

FolderSwap::Result FolderSwap::replace(const Place& target, const Place& fresh, const Place& aside)
{
    // After an exchange, fresh's name holds the former target.
    switch (exchange(fresh, target)) {
    case Exchange::Done:
        return syncFolders(target.folder, fresh.folder) ? Result::Exchanged : Result::NotDurable;
    case Exchange::Failed:
        return Result::TargetKept;
    case Exchange::Unsupported:
        break;
    }
    if (!move(target, aside))
        return Result::TargetKept;
    const bool asideDurable = syncFolders(target.folder, aside.folder);
    if (!move(fresh, target)) {
        // Moving aside back leaves target as it was, though fresh was refused.
        if (move(aside, target))
            static_cast<void>(syncFolders(target.folder, aside.folder));
        return Result::FreshRefused;
    }
    return syncFolders(target.folder, fresh.folder) && asideDurable ? Result::Renamed : Result::NotDurable;
}

bool FolderSwap::renamesFoldersInUse()
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}
