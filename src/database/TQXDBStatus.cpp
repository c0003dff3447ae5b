/*
 * Owns the global database status object. Initialization replaces it with one that names this
 * program's database and its single table file, SetStatus refreshes the record count, and
 * finalization frees it and clears the print selection.
 */
#include "database/TQXDBStatus.h"

#include "database/EventTable.h"
#include "database/PrintSelection.h"
#include "database/TdmData.h"

TQXDBStatus* QXDBStatusObj = nullptr;

TQXDBStatus::TQXDBStatus()
{
    DBType = QStringLiteral("Schule");
}

void TQXDBStatus::SetStatus()
{
    RecordCount = DBOpen && dmData ? dmData->tbDaten.recordCount() : 0;
}

void QXDBStatusInitialization()
{
    // Deleting first lets a repeated initialization replace the object without leaking the old
    // one.
    delete QXDBStatusObj;
    QXDBStatusObj = new TQXDBStatus;
    QXDBStatusObj->DBTitle = QStringLiteral("Zeitbuch");
    QXDBStatusObj->DBBackupCode = QStringLiteral("VURirerizizevazod");
    QXDBStatusObj->DBMajorVersion = 3;
    QXDBStatusObj->DBMinorVersion = 0;
    // Our engine keeps the indexes and long texts inside the table file.
    QXDBStatusObj->DBFiles = {QString::fromLatin1(EventTable::FileName)};
}

void QXDBStatusFinalization()
{
    delete QXDBStatusObj;
    QXDBStatusObj = nullptr;
    ClearPrintSelection();
}
