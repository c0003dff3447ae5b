#pragma once

#include "platform/dataset/TableDef.h"

#include <QString>
#include <QStringList>

class Connection;

// The layout of one table file: the table named as the file, its indexes, and
// the metadata table with the table properties.
namespace TableFile {

inline constexpr const char* kPropertiesTable = "zb_properties";
inline constexpr int kLayoutVersion = 1;

enum class Kind {
    Missing,
    Link,      // a symbolic link, or a name behind one another user may have put (TrustedPath): never opened
    Unreadable,
    Plain,     // starts with the SQLite header
    Encrypted, // looks like an encrypted SQLite file (random pages)
    Foreign,   // anything else: never opened by SQLite, never written
};
Kind probe(const QString& path);
// The kind of a table file that SQLite may open (Plain or Encrypted); throws EngineError naming the
// file for any other: TableNotFound for a missing or unreadable one, NotATable for a link or a
// file of another format.
Kind requireUsable(const QString& path);

// "…/zeitbuch.dat" -> "zeitbuch"
QString tableNameOf(const QString& path);

// A new table file is written under this name beside its target ("zeitbuch.dat.zbnew")
// and renamed when complete, so an interrupted create leaves no half table behind.
QString temporaryPathOf(const QString& path);
// Whether a file holds anything: a missing file and one of 0 bytes (what an interrupted
// create of an older version left) hold no table and may be created anew.
bool hasContent(const QString& path);
// SQLite's rollback journal of a file.
QString journalPathOf(const QString& path);
// Removes a file of our own together with its journal.
void removeWithJournal(const QString& path);
// Removes SQLite's super-journals of a transaction over several files that named this file
// first ("<file>-mj<hex>"); only while no program has the table open.
void removeSuperJournals(const QString& path);

// "a", "b" -> "\"a\", \"b\"": column names quoted for SQL.
QString columnList(const QStringList& names);

// Finds the table inside an attached file (name without regard to case) and
// checks that the file is one of ours; throws NotATable otherwise.
QString verify(Connection& connection, const QString& schema, const QString& expectedTable);

// The statement that creates a named index of the table (schema empty: unqualified); text fields
// sort in German order. Throws FieldNotFound for a field the table lacks.
QString indexSql(const QString& schema, const QString& tableName, const TableDef& def, const IndexDef& index,
                 bool ifNotExists);

void create(Connection& connection, const QString& schema, const QString& tableName, const TableDef& def);
TableDef read(Connection& connection, const QString& schema, const QString& tableName);

} // namespace TableFile
