#include "platform/dataset/CipherExport.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/SqliteFileGuard.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>

namespace CipherExport {

namespace {

class Handle {
  public:
    Handle(const QString& path, const QString& password, int busyTimeoutMs)
    {
        const QByteArray name = QFile::encodeName(path);
        if (!QFile::exists(path))
            throw EngineError(EngineError::TableNotFound,
                              QStringLiteral("Die Tabellendatei „%1“ wurde nicht gefunden.").arg(path));
        SqliteFileGuard::install();
        // An attached file inherits the flags: the export's target is created.
        check(sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr));
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        if (!password.isEmpty()) {
            const QByteArray key = password.toUtf8();
            check(sqlite3_key(db_, key.constData(), static_cast<int>(key.size())));
        }
        // Indexes of text fields sort with our German collation; the export rebuilds them.
        if (!registerDialectFunctions(db_))
            throw EngineError(EngineError::General,
                              QStringLiteral("Die Datenbankfunktionen konnten nicht eingerichtet werden."));
    }
    ~Handle() { sqlite3_close_v2(db_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* raw() const { return db_; }
    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

    void attach(const QString& path, const char* schema, const QString& password)
    {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ?2 KEY ?3", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray p = QFile::encodeName(path);
            const QByteArray k = password.toUtf8();
            sqlite3_bind_text(statement, 1, p.constData(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, schema, -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 3, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        check(rc);
    }

  private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw Connection::errorFor(rc, QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    }

    sqlite3* db_ = nullptr;
};

} // namespace

FileIdentity exportFile(const QString& source, const QString& sourcePassword, const QString& target,
                        const QString& targetPassword, int busyTimeoutMs)
{
    Handle handle(source, sourcePassword, busyTimeoutMs);
    handle.attach(target, "zb_export", targetPassword);
    const FileIdentity written = SqliteFileGuard::opened(handle.raw(), "zb_export");
    // The target is a temporary that an interrupted export leaves only to be removed: without a
    // journal of its own the export's commit needs no super-journal beside the source either.
    handle.exec("PRAGMA zb_export.journal_mode=OFF");
    // No other connection writes to the source while it is exported. A walk of this thread that
    // holds its read open on the source would keep the lock waiting until the timeout.
    Connection::releaseReaders();
    handle.exec("BEGIN EXCLUSIVE");
    try {
        handle.exec("SELECT sqlcipher_export('zb_export')");
        handle.exec("COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(handle.raw()))
            sqlite3_exec(handle.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    handle.exec("DETACH DATABASE zb_export");
    return written;
}

} // namespace CipherExport
