#pragma once

#include <QString>
#include <QStringList>

class Database;

namespace DistinctValues {

// The values of one text field of a table, each once, in German order, without empty ones;
// for the choice lists of the program. Ordered by the German collation, which the table's
// indexes on the field carry: with such an index each value is found by one search of it, the
// next greater one after the last, so the list costs a search per value rather than a pass over
// every row; without one the rows are grouped. The program's SQL dialect has no way to name a
// collation, so this runs below it.
// Table and field names come from the program, never from the user; the field is quoted.
// Throws EngineError (TableNotFound, SqlError, ...).
QStringList of(Database& database, const QString& table, const QString& field);

} // namespace DistinctValues
