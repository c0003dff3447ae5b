#include "platform/system/FolderSwap.h"

#include "platform/system/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#endif

namespace {

bool twoStepsForced = false;
std::function<void()> betweenStepsHook;

enum class Exchange { Done, Unsupported, Failed };

Exchange exchange(const QString& a, const QString& b)
{
#ifdef Q_OS_LINUX
    if (!twoStepsForced) {
        if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                        QFile::encodeName(b).constData(), RENAME_EXCHANGE) == 0)
            return Exchange::Done;
        return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? Exchange::Unsupported
                                                                      : Exchange::Failed;
    }
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
#endif
    return Exchange::Unsupported;
}

bool syncFolders(const QString& a, const QString& b)
{
    const bool synced = FolderSync::syncParentOf(a);
    if (QFileInfo(a).absolutePath() == QFileInfo(b).absolutePath())
        return synced;
    return FolderSync::syncParentOf(b) && synced;
}

} // namespace

FolderSwap::Result FolderSwap::replace(const QString& target, const QString& fresh, const QString& aside)
{
    switch (exchange(fresh, target)) {
    case Exchange::Done:
        return syncFolders(target, fresh) ? Result::Exchanged : Result::NotDurable;
    case Exchange::Failed:
        return Result::TargetKept;
    case Exchange::Unsupported:
        break;
    }
    if (!QDir().rename(target, aside))
        return Result::TargetKept;
    const bool asideDurable = syncFolders(target, aside);
    if (betweenStepsHook)
        betweenStepsHook();
    if (!QDir().rename(fresh, target)) {
        if (QDir().rename(aside, target))
            syncFolders(target, aside);
        return Result::FreshRefused;
    }
    return syncFolders(target, fresh) && asideDurable ? Result::Renamed : Result::NotDurable;
}

bool FolderSwap::renamesFoldersInUse()
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

void FolderSwap::forceTwoStepsForTest(std::function<void()> betweenSteps)
{
    twoStepsForced = bool(betweenSteps);
    betweenStepsHook = std::move(betweenSteps);
}
