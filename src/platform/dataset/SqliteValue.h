#pragma once

#include <QVariant>

struct sqlite3_stmt;

// Values between Qt and SQLite statements: NULL <-> invalid QVariant, integers and bool <->
// qint64, reals <-> double, text <-> QString, blobs <-> QByteArray.
namespace SqliteValue {

// Binds the value at the 1-based position; the SQLite result code.
int bind(sqlite3_stmt* statement, int position, const QVariant& value);
// The column of the current row.
QVariant column(sqlite3_stmt* statement, int index);

} // namespace SqliteValue
