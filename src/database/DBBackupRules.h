#pragma once

#include <QString>
#include <QStringList>

// The rules of the backup dialog that need no window: which pages show, where the file
// choosers start, which folders the database list holds, which folder a deletion may remove.
namespace DBBackupRules {

struct State {
    bool readOnly = false;      // the current database is read-only
    bool hasDatabase = false;   // a current database name is set
    bool dataDirExists = false;
    bool dbDirExists = false;   // the data folder holds the current database's folder
};

struct Pages {
    bool sichern = false;
    bool wiederherstellen = false;
    bool reparieren = false;
    bool kennwort = false;
    bool speichern = true;
};

// The pages when the dialog opens.
Pages shownPages(const State& state);
// The pages that may stay shown after the folders changed: a page hidden once stays hidden.
Pages stillShown(const Pages& shown, const State& state);

// The save dialog of the backup starts in the backup folder when it exists, else in the data
// folder's "Backup/" folder.
QString backupStartFolder(const QString& backupDir, const QString& dataDir);
// The open dialog of the restore starts in the backup folder when one is set and exists, else
// in the data folder's "Backup/", else in its "_Backup/" (the engine backups).
QString restoreStartFolder(const QString& backupDir, const QString& dataDir);

// The databases of the data folder for the repair page: the selection list's folders without
// "PDF".
QStringList databaseList(const QString& dataDir);

// The folder that deleting database name may remove: a plain folder name, an existing folder
// (no link) right inside the data folder. Empty with error set otherwise.
QString deletableFolder(const QString& dataDir, const QString& name, QString* error);

} // namespace DBBackupRules
