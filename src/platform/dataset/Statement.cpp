/*
 * Wraps one prepared statement on a Connection, handing every failing SQLite result code to
 * connection.fail(). A run is bind, step until false, then reset. reset() also clears bindings, so
 * parameters are bound again for each run. step() tracks whether a row is pending, and before the
 * first step of a writing statement it asks the Connection to release open readers. The destructor
 * unregisters the statement as a reader before finalizing it.
 */
#include "platform/dataset/Statement.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/SqliteValue.h"

#include <sqlcipher/sqlite3.h>

Statement::Statement(Connection& connection, const QString& sql) : connection_(connection), sql_(sql)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(connection.handle(), text.constData(), static_cast<int>(text.size()),
                                      &statement_, nullptr);
    // On a failed prepare the partial handle is finalized and nulled before the connection reports
    // the error.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        connection.fail(rc);
    }
    // Recorded once so step() knows whether this statement writes.
    readOnly_ = sqlite3_stmt_readonly(statement_) != 0;
}

Statement::~Statement()
{
    // Removed from the connection's held readers before the handle is finalized.
    connection_.dropReader(*this);
    sqlite3_finalize(statement_);
}

void Statement::bind(int position, const QVariant& value)
{
    const int rc = SqliteValue::bind(statement_, position, value);
    if (rc != SQLITE_OK)
        connection_.fail(rc);
}

void Statement::bindAll(const QVariantList& values)
{
    // Value i goes to 1-based position i + 1; an empty list binds nothing.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::step()
{
    if (!pending_ && !readOnly_)
        Connection::releaseReaders(); // a walk's open read would keep the write waiting
    const int rc = sqlite3_step(statement_);
    // Only a row leaves the statement pending; DONE or an error clears it.
    pending_ = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Reset before reporting, so a failed step keeps no read open.
    sqlite3_reset(statement_);
    connection_.fail(rc);
}

void Statement::reset()
{
    pending_ = false;
    sqlite3_reset(statement_);
    // Bindings are cleared too: every parameter must be bound again before the next step, or it is
    // NULL.
    sqlite3_clear_bindings(statement_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

QVariant Statement::column(int index) const
{
    return SqliteValue::column(statement_, index);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_, index));
}

QString Statement::declaredType(int index) const
{
    return QString::fromUtf8(sqlite3_column_decltype(statement_, index));
}

qint64 Statement::columnInt64(int index) const
{
    return sqlite3_column_int64(statement_, index);
}

int Statement::columnType(int index) const
{
    return sqlite3_column_type(statement_, index);
}

double Statement::columnDouble(int index) const
{
    return sqlite3_column_double(statement_, index);
}

QString Statement::columnText(int index) const
{
    // The text first, then its length, as SQLite asks.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, index));
}

QByteArrayView Statement::columnUtf8(int index) const
{
    // Points into SQLite's own buffer, without copying into a QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return QByteArrayView(text, sqlite3_column_bytes(statement_, index));
}
