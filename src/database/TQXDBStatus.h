#pragma once

#include <QString>
#include <QStringList>

// The status of the open database: whether the event table is open, its record count
// under the current filter, and the words and files that name a database of this program.
class TQXDBStatus {
public:
    TQXDBStatus();

    bool DBOpen = false;      // true exactly while the event table is open
    qint32 RecordCount = 0;   // records of tbDaten in the current filter; 0 when closed
    QString DBType;           // "Schule": the word for one database in captions
    QString DBTitle;
    QString DBBackupCode;
    QStringList DBFiles;      // the files of the event table: "zeitbuch.dat"
    quint16 DBMajorVersion = 0;
    quint16 DBMinorVersion = 0;

    // RecordCount := the record count of dmData's tbDaten while DBOpen, else 0.
    void SetStatus();
};

// The one status object; it exists between QXDBStatusInitialization and QXDBStatusFinalization.
extern TQXDBStatus* QXDBStatusObj;

void QXDBStatusInitialization();
// Frees the status object and clears the print selection values.
void QXDBStatusFinalization();
