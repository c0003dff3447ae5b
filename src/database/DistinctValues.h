#pragma once

#include <QString>
#include <QStringList>

class Database;

namespace DistinctValues {

// The values of one text field of a table, each once, in German order, without empty ones;
// for the choice lists of the program. Grouped and ordered by the German collation, which the
// table's indexes on the field carry, so an index on the field serves the query without
// sorting; the program's SQL dialect has no way to name a collation, so this runs below it.
// Table and field names come from the program, never from the user; the field is quoted.
// Throws EngineError (TableNotFound, SqlError, ...).
QStringList of(Database& database, const QString& table, const QString& field);

} // namespace DistinctValues
