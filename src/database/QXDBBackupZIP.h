#pragma once

#include <QDateTime>
#include <QString>

class Session;

// The ZIP backup offered when the program closes.

// Offers the backup of the open database in its dialog and answers whether the program may
// close: true without an offer (read-only database, no database name, an administrator
// password set, or no data folder), after "ohne Sicherung weiter" and after a backup run;
// false when the dialog was closed with its close box.
bool DirBackupZIP();

// The open database's session, holding the remembered password and its variants
// (DBPasswordCandidates), so a backup can take snapshots of encrypted tables and a restore can
// open the tables it restores (its callback asks as opening a database does); null without a
// data module.
Session* BackupSession();

// Whether DirBackupZIP shows its dialog for the program object's current state.
bool AutoBackupOffered();

// The archive's file name: progCode + dbName + "_" + start as "yyyyMMdd_HHmm" + ".zip".
QString BackupFileName(const QString& progCode, const QString& dbName, const QDateTime& start);

// The folder the backup goes to, created where missing: the program object's backup folder,
// else "Backup/" inside the data folder. Empty when neither can be used, so the file must be
// asked for; the program folder itself is never used.
QString ZipBackupFolder();
