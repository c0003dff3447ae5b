#include "database/DBMaintenanceCalls.h"

#include "database/TdmData.h"
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/TableFile.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/FolderTree.h"
#include "platform/widgets/Ask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuseReplaced(const FolderHandle& folder)
{
    throw EngineError(EngineError::General,
                      QStringLiteral("Der Ordner „%1“ wurde inzwischen umbenannt oder ersetzt; es wurde nichts gelöscht.")
                          .arg(QDir::toNativeSeparators(folder.path())));
}

// Drops every table of the folder, that is, removes its table files; the names of those that stay.
QStringList dropTables(const FolderHandle& folder)
{
    QStringList kept;
    for (const QString& table : Database::tableNamesIn(folder.path())) {
        const QByteArray file = FolderHandle::encoded(table + QStringLiteral(".dat"));
        ::unlinkat(folder.fd(), FolderHandle::encoded(TableFile::journalPathOf(table + QStringLiteral(".dat"))).constData(), 0);
        if (::unlinkat(folder.fd(), file.constData(), 0) != 0 && errno != ENOENT)
            kept.append(table);
    }
    return kept;
}

// Removes everything below the open folder, then the folder itself from the folder above, all by
// handle: a link in it is removed as a link, and nothing outside is touched. The lock file goes
// last, once nothing else is left: whoever comes meanwhile finds the database held, never a folder
// in use without its lock file.
void removeFolder(const FolderHandle& folder)
{
    MakeDirFilesWritable(folder);
    const QByteArray lockName = FolderHandle::encoded(QFileInfo(PresenceLock::lockFileIn(folder.path())).fileName());
    bool emptied = true;
    const bool listed = FolderTree::walk(
        folder.fd(),
        [&](const FolderTree::Entry& entry) {
            if (entry.folder == folder.fd() && entry.name == lockName)
                return;
            if (::unlinkat(entry.folder, entry.name.constData(), S_ISDIR(entry.info.st_mode) ? AT_REMOVEDIR : 0) != 0 &&
                errno != ENOENT)
                emptied = false;
        });
    if (!listed || !emptied || ::unlinkat(folder.fd(), lockName.constData(), 0) != 0)
        return;
    const FolderHandle parent = FolderHandle::open(QFileInfo(folder.path()).absolutePath(), FolderHandle::Last::Follow);
    const QString name = QFileInfo(folder.path()).fileName();
    if (parent.holds(name, folder.identity()))
        ::unlinkat(parent.fd(), FolderHandle::encoded(name).constData(), AT_REMOVEDIR);
}

// Deletes the database folder under one exclusive hold, from its first table to the folder
// itself; a table that stays is named once the hold has ended. Throws while the database is in use,
// and when the folder's name no longer names the folder opened before the question.
bool deleteFolder(const FolderHandle& folder)
{
    if (!folder.stillNamed())
        refuseReplaced(folder);
    QStringList kept;
    {
        const PresenceLock hold = PresenceLock::exclusiveFolder(folder.path());
        if (!folder.stillNamed())
            refuseReplaced(folder); // the lock taken is another folder's
        kept = dropTables(folder);
        removeFolder(folder);
    }
    for (const QString& table : std::as_const(kept))
        Ask::warning(nullptr, QXProgObj->PName,
                     QStringLiteral("Tablle ") + table + QStringLiteral(" konnte nicht gelöscht werden."));
    return true;
}

} // namespace

DBMaintenanceCalls DBMaintenanceCalls::ofDataModule()
{
    DBMaintenanceCalls calls;
    calls.repair = [](const QString& folder) { dmData->DBRepair(folder); };
    calls.optimize = [](const QString& folder) { dmData->DBOptimize(folder); };
    calls.setPassword = [](const QString& password) {
        dmData->DBClose();
        dmData->Session.setActive(true);
        dmData->Session.addPassword(QXProgObj->Password);
        dmData->DBSetPassword(password);
    };
    calls.restoreEngineBackup = [](const QString& file) { dmData->DataBaseRestore(file); };
    calls.deleteDatabase = deleteFolder;
    return calls;
}
