#include "database/DBMaintenanceCalls.h"

#include "database/TdmData.h"
#include "frame/QXProg.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/widgets/Ask.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Drops every table of the folder, that is, removes its table files; a table that stays is
// named and the others still go. The folder itself is the dialog's to remove.
bool dropTables(const QString& folder)
{
    const PresenceLock hold = PresenceLock::exclusiveFolder(folder); // refuses while the database is in use
    for (const QString& table : Database::tableNamesIn(folder)) {
        const QString file = QDir(folder).filePath(table + QStringLiteral(".dat"));
        TableFile::removeWithJournal(file);
        if (QFileInfo::exists(file))
            Ask::warning(nullptr, QXProgObj->PName,
                         QStringLiteral("Tablle ") + table + QStringLiteral(" konnte nicht gelöscht werden."));
    }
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
    calls.deleteDatabase = dropTables;
    return calls;
}
