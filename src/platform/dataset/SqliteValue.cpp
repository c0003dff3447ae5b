/*
 * Converts between Qt values and SQLite statements in both directions. bind() picks a SQLite bind
 * call from the QVariant's type, and column() picks the QVariant type from the column's storage
 * class in the current row. A round trip is not always exact: bool, short and unsigned types come
 * back as qint64, float as double, and other types as QString.
 */
#include "platform/dataset/SqliteValue.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>

namespace SqliteValue {

int bind(sqlite3_stmt* statement, int position, const QVariant& value)
{
    // Checked first: a null QVariant of any type binds as NULL, not as 0 or empty text.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Bool is stored as integer 1 or 0, so column() gives it back as qint64, not bool.
        return sqlite3_bind_int64(statement, position, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because the local array is freed
        // when bind returns.
        return sqlite3_bind_blob(statement, position, bytes.constData(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    default: {
        // Any other type, such as QString or a date, goes in as its toString() text in UTF-8.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, position, text.constData(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
    }
    }
}

QVariant column(sqlite3_stmt* statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
        // The text first, then its length, as SQLite asks.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, index));
    }
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(statement, index);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(statement, index));
    }
    default:
        // SQLITE_NULL lands here and yields an invalid QVariant.
        return {};
    }
}

} // namespace SqliteValue
