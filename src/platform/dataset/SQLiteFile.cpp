/*
 * Wraps one sqlite3 connection and its prepared statements. open picks flags from the mode,
 * applies the key and proves the file readable with a first query. prepare hands out Statement
 * objects that refer back to the file, so every SQLite error goes through fail, which throws
 * EngineError with the connection's message. exec and select build on prepare, bindAll and step,
 * and close rolls back an open transaction first.
 */
#include "platform/dataset/SQLiteFile.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/SqliteFileGuard.h"
#include "platform/dataset/SqliteValue.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Doubles each single quote and wraps the text in quotes, so it's becomes 'it''s'.
QString literal(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

SQLiteFile::Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void SQLiteFile::Statement::bindAll(const QVariantList& values)
{
    // Resetting and clearing first lets a statement that ran before take new values, and any
    // position left unbound is NULL.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    for (int i = 0; i < values.size(); ++i) {
        const int rc = SqliteValue::bind(statement_, i + 1, values.at(i));
        if (rc != SQLITE_OK)
            file_.fail(rc);
    }
}

bool SQLiteFile::Statement::step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resetting before the throw leaves the statement usable for the next bindAll.
    sqlite3_reset(statement_);
    file_.fail(rc);
}

void SQLiteFile::Statement::run(const QVariantList& values)
{
    bindAll(values);
    while (step()) {
    }
}

int SQLiteFile::Statement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

QVariant SQLiteFile::Statement::column(int index) const
{
    return SqliteValue::column(statement_, index);
}

SQLiteFile::~SQLiteFile()
{
    close();
}

void SQLiteFile::open(const QString& path, Mode mode, const QString& key)
{
    close();
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::OpenExisting:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // SQLite would create a missing file even when asked only to read it.
    if (mode != Mode::Create && !QFileInfo(path).isFile())
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(path));
    SqliteFileGuard::install();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    // sqlite3_open_v2 may leave a handle even when it fails, so the message is read from that
    // handle and the handle is closed before the throw.
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Connection::errorFor(rc, message, path);
    }
    path_ = path;
    // With extended result codes on, errorFor gets the detailed code. The busy timeout waits up to
    // 5000 ms for another connection's lock.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    try {
        if (!key.isEmpty())
            exec(QStringLiteral("PRAGMA key = ") + literal(key));
        // This first read of the schema is where a wrong key or a non-SQLite file fails, and the
        // catch closes the half-opened handle before rethrowing.
        select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        close();
        throw;
    }
}

void SQLiteFile::close()
{
    if (!db_)
        return;
    rollback();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

void SQLiteFile::fail(int rc) const
{
    throw Connection::errorFor(rc, QString::fromUtf8(sqlite3_errmsg(db_)));
}

std::unique_ptr<SQLiteFile::Statement> SQLiteFile::prepare(const QString& sql)
{
    if (!db_)
        throw EngineError(EngineError::NotConnected, QStringLiteral("Die SQLite-Datei ist nicht geöffnet."));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        // A failed prepare may still leave a statement behind, which is finalized before fail
        // throws.
        sqlite3_finalize(statement);
        fail(rc);
    }
    return std::unique_ptr<Statement>(new Statement(*this, statement));
}

void SQLiteFile::exec(const QString& sql, const QVariantList& values)
{
    prepare(sql)->run(values);
}

QList<QVariantList> SQLiteFile::select(const QString& sql, const QVariantList& values, int maxRows)
{
    const std::unique_ptr<Statement> statement = prepare(sql);
    statement->bindAll(values);
    QList<QVariantList> rows;
    while (statement->step()) {
        // The check runs before a row is added, so exactly maxRows rows are returned and one more
        // row throws.
        if (rows.size() >= maxRows)
            throw EngineError(EngineError::General,
                              QStringLiteral("Die Datei enthält mehr als %1 Datensätze.").arg(maxRows));
        QVariantList row;
        for (int i = 0; i < statement->columnCount(); ++i)
            row.append(statement->column(i));
        rows.append(row);
    }
    return rows;
}

void SQLiteFile::begin()
{
    exec(QStringLiteral("BEGIN"));
}

void SQLiteFile::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void SQLiteFile::rollback()
{
    // Autocommit being off means a transaction is open. The result of ROLLBACK is ignored, so
    // close can call this without throwing.
    if (db_ && sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

QStringList SQLiteFile::tableNames()
{
    QStringList names;
    const auto rows = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                            "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const QVariantList& row : rows)
        names.append(row.value(0).toString());
    return names;
}

QList<SQLiteFile::Column> SQLiteFile::columns(const QString& table)
{
    QList<Column> result;
    const auto rows = select(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    for (const QVariantList& row : rows)
        result.append({row.value(1).toString(), row.value(2).toString(), row.value(5).toLongLong() > 0});
    return result;
}

bool SQLiteFile::opensWithoutKey(const QString& path)
{
    try {
        // Opening read-only without a key succeeds only when the schema can be read, so an
        // encrypted, foreign or missing file gives false.
        SQLiteFile file;
        file.open(path, Mode::ReadOnly);
        return true;
    } catch (const EngineError&) {
        return false;
    }
}

QString SQLiteFile::quoted(const QString& identifier)
{
    return Connection::quoted(identifier);
}
