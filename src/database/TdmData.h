#pragma once

#include "database/DataSource.h"
#include "database/EventRules.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"
#include "platform/system/TDateTime.h"

#include <QObject>
#include <QString>
#include <QStringList>

class EngineError;
class Field;

// The data module: the engine session, the database connection, the event table tbDaten
// with its data source, the general query Qy and the print query QYPrint, and the
// lifecycle of the databases inside the program object's data folder. A database is a
// folder there; the program object's AFileName names the one open or to be opened.
class TdmData : public QObject {
    Q_OBJECT
public:
    // QXZeitbuchObj must exist, and QXDBStatusObj while databases are opened and closed.
    explicit TdmData(QObject* parent = nullptr);
    ~TdmData() override;

    // Declared in this order so that the datasets go before the database they use.
    ::Session Session{QStringLiteral("Session_1")};
    Database DataBase{&Session, QStringLiteral("Data")};
    Table tbDaten{&DataBase};
    DataSource dsDaten{&tbDaten};
    Query Qy{&DataBase};
    Query QYPrint{&DataBase};

    // Opens the database AFileName: true when the event table opened. Silent when the data
    // folder is unusable, the name is empty or its folder is missing, or a password prompt
    // was cancelled; reports a failed connect (the name is then cleared), a damaged or
    // foreign table (the name stays, so a repair can reach it) and a read-only table.
    bool DBOpen();
    // Saves a pending edit and closes the database; false when that raised an error.
    bool DBClose();
    // Asks for the name of a new database (aDBName preset) and writes its empty event table.
    // Closes the open database first and opens it again when cancelled. An existing database
    // or a name that is no plain folder name is refused with a message. True when written;
    // aCreatedName then receives the name used. The new database is not opened.
    bool DBNew(const QString& aDBName, QString* aCreatedName = nullptr);
    // Unpacks the sample database "Musterschule" into the data folder, its events moved by whole
    // years into the current school year.
    bool DBCreateMusterdaten();
    // The selection dialog; on OK switches to the chosen database (creating its table when
    // it has none). Cancelling anything leaves the open database as it was.
    void DBSelect();

    // The backup and restore dialog on the current database, which is closed while it shows
    // and opened again afterwards, also after an error.
    void DBBackup();
    // Offers the ZIP backup before the program closes; whether it may close (DirBackupZIP).
    bool DBAutoBackup();

    // Maintenance of a database folder (TdmDataMaintenance.cpp). Engine errors pass on to the
    // caller as EngineError.
    void DBRepair(const QString& sDataBase);
    void DBOptimize(const QString& sDataBase);
    // Sets the password of the event table; the caller has closed the database.
    void DBSetPassword(const QString& NewPassword);
    // The engine backup of the open event table into the backup folder.
    void DataBaseBackup();
    // Restores an engine backup file into the folder of its database name.
    void DataBaseRestore(const QString& ABackupFile);
    // Deletes the table files of a database after asking; the folder stays.
    bool DBDelete(const QString& sDataBase);

    // Exchange files of the open database (TdmDataExchange.cpp). The exports write the events
    // from ADatumA to the end of the day ADatumE (a bound of 0 or 1 is none), of the category
    // AKategorie and the place AOrt (when not empty), only marked (AM) and only homepage (AHP)
    // events; an old file is replaced only by a complete new one, and an empty selection
    // leaves it alone. True when the file was written; every failure has been reported.
    bool DBExportXML(const QString& AExportFile, TDateTime ADatumA, TDateTime ADatumE, const QString& AKategorie,
                     const QString& AOrt, bool AM, bool AHP);
    bool DBExportSQLite(const QString& AExportFile, TDateTime ADatumA, TDateTime ADatumE,
                        const QString& AKategorie, const QString& AOrt, bool AM, bool AHP);
    // Asks for an XML event file and imports it (DBImportXMLFile).
    void DBImportXML();
    // Reads the whole file first; a file that cannot be read, is no event file or comes from
    // another program is refused with a message and changes nothing. Ends with a summary.
    // True when the events were taken in.
    bool DBImportXMLFile(const QString& AImportFile);
    // Kept for the operation's callers; writes nothing.
    void DBExportDbase();

    // The data folder followed by the database name, without a trailing "/".
    QString DBDir() const;

    // The list filter in the engine's filter dialect; an empty text switches filtering off.
    // Setting it saves a pending edit first; when that fails, its error passes on and the
    // filter stays as it was.
    QString DBFilter() const { return FDBFilter; }
    void setDBFilter(const QString& value);

    // "MIN" or "MAX" start date of all events; 0 when there is none. Errors pass on.
    TDateTime GetMINMAXdatum(const QString& aMinMax);
    // Events starting from ADatum to the end of the day EDatum, only homepage events when
    // AInternet, only of category AKategorie when it is not empty. Errors pass on.
    qint32 CountEreignisse(TDateTime ADatum, TDateTime EDatum, bool AInternet, const QString& AKategorie);
    // The distinct non-empty values of field ADatenfeld of table ATable in German order.
    // Errors pass on.
    void SetAuswahlliste(const QString& ATable, const QString& ADatenfeld, QStringList& AStrings);

    // The engine's password handler: offers the remembered password first, then asks for the
    // password of the database that holds tableFile (of the session's backup file, if any).
    bool SessionPassword(::Session& session, const QString& tableFile);
    void dsDatenDataChange(Field* field);

private:
    void putBackInterruptedRestores();
    void prepareFolder();
    bool connectDatabase();
    bool openEventTable();
    void closeEventTable();
    void reportOpenError(const EngineError& error);
    void reportConnectError();
    void reportReadOnly();
    void reportCreateError();
    void loadDatabaseSettings();
    bool writeEmptyTable(const QString& folder);

    QString FDBFilter;
    EventRules rules_;
    // The last password typed and the table it was asked for, to tell a second prompt that it did not fit.
    struct {
        QString tableFile;
        QString password;
    } lastEntry_;
};

// The one data module; created by the program entry, freed at exit.
extern TdmData* dmData;
