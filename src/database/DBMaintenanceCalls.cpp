#include "database/DBMaintenanceCalls.h"

#include "database/TdmData.h"
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/widgets/Ask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Drops every table of the folder, that is, removes its table files; the names of those that stay.
QStringList dropTables(const QString& folder)
{
    QStringList kept;
    for (const QString& table : Database::tableNamesIn(folder)) {
        const QString file = QDir(folder).filePath(table + QStringLiteral(".dat"));
        TableFile::removeWithJournal(file);
        if (QFileInfo::exists(file))
            kept.append(table);
    }
    return kept;
}

// Removes the folder with everything in it. The lock file goes last, once nothing else is left:
// whoever comes meanwhile finds the database held, never a folder in use without its lock file.
void removeFolder(const QString& folder)
{
    MakeDirFilesWritable(folder);
    bool emptied = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (PresenceLock::isLockFileName(entry.fileName()))
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.absoluteFilePath()).removeRecursively()
                                 : QFile::remove(entry.absoluteFilePath());
        emptied = removed && emptied;
    }
    if (emptied && QFile::remove(PresenceLock::lockFileIn(folder)))
        QDir().rmdir(folder);
}

// Deletes the database folder under one exclusive hold, from its first table to the folder
// itself; a table that stays is named once the hold has ended. Throws while the database is in use.
bool deleteFolder(const QString& folder)
{
    QStringList kept;
    {
        const PresenceLock hold = PresenceLock::exclusiveFolder(folder);
        kept = dropTables(folder);
        removeFolder(folder);
    }
    QDir().rmdir(folder); // where an open file keeps its folder, once the lock file is closed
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
