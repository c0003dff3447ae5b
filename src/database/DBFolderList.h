#pragma once

#include <QString>
#include <QStringList>

// The databases of a data folder: one sub-folder each. Hidden folders (a leading "."),
// folders beginning with "_" and the folders "BACKUP" and "FORMULARE" (in any letter
// case) belong to the program and are not databases.
namespace DBFolderList {

// Whether a folder of this name inside the data folder counts as a database.
bool isDatabaseName(const QString& name);

// Sorts names in German order without regard to case; names that differ only in case
// (possible on Linux) keep a fixed order.
void sortGerman(QStringList& names);

// All sub-folder names of dataDir (without "." and ".."), sorted. An empty or missing
// folder gives an empty list.
QStringList subFolders(const QString& dataDir);

// The names of subFolders() that are databases, in the same order.
QStringList databases(const QString& dataDir);

} // namespace DBFolderList
