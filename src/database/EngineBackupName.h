#pragma once

#include <QDateTime>
#include <QString>

// Names of the engine's backup of a database (".bkp") and of the folder it restores into.
namespace EngineBackupName {

// "ZTB_" + database + "_" + "yyyyMMdd-HHmm" + ".bkp"
QString fileName(const QString& dbName, const QDateTime& when);
// database + " # Datenbanksicherung " + "dd.MM.yyyy HH:mm"
QString description(const QString& dbName, const QDateTime& when);
// The backup folder: the program's backup folder when set, else "_Backup/" inside the data folder.
QString folder(const QString& backupDir, const QString& dataDir);
// The database a backup restores into: its description up to the first "#", made safe as one
// folder name; "Wiederherstellung" when nothing usable is left.
QString restoreFolderName(const QString& description);

} // namespace EngineBackupName
