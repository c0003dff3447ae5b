#include "database/DBMaintenanceCalls.h"

#include "database/TdmData.h"
#include "frame/QXProg.h"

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
    calls.deleteDatabase = [](const QString& folder) { return dmData->DBDelete(folder); };
    return calls;
}
