#pragma once

#include <QFileInfoList>
#include <QString>
#include <QStringList>

// A ZIP restore works in a hidden folder of its own in the data folder. Where the file system
// cannot swap two folders in one step, it moves the previous database folder into that folder
// ("vorher/<database>") before it moves the restored one in. Killed between the two, the
// database is missing while its previous version remains there; the next open of the data
// folder puts it back.
namespace InterruptedRestore {

// The folder inside a restore folder that holds the previous database folder meanwhile.
inline const QString AsideFolder = QStringLiteral("vorher");

// The hidden restore folders in dataDir, listed once.
QFileInfoList restoreFolders(const QString& dataDir);

// Where a restore working in restoreFolder keeps the previous folder of the database.
QString asidePath(const QString& restoreFolder, const QString& dbName);

// Whether restoreFolder holds the previous version of a database that dataDir lacks.
bool holdsOnlyCopy(const QString& restoreFolder, const QString& dataDir);

// Puts back every database that dataDir lacks while a restore folder holds its previous
// version, and removes that restore folder. A restore still running (it holds the previous
// folder's presence lock) is left alone. Returns the names put back, each only once it is on the
// disk; a put-back whose sync failed is not named and keeps its restore folder.
QStringList putBack(const QString& dataDir);

// What the user is told about a database put back.
QString notice(const QString& dbName);
// What the user is told about the tables of a database folder that an interrupted restore of an
// engine backup had replaced, put back as they were.
QString tablesNotice(const QString& folder, const QStringList& tableFiles);

} // namespace InterruptedRestore
