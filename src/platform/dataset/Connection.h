#pragma once

#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/system/FileIdentity.h"

#include <QMap>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class QObject;

struct sqlite3;
class Session;
class Statement;

// The one SQLite connection of a database. Its main database is in memory;
// every table file in use is attached under a schema name of its own, with the
// password that opened it. Unqualified table names find the attached tables.
// Used from one thread at a time, so SQLite takes no lock on every call.
class Connection {
  public:
    struct Attachment {
        QString schema;
        QString path;
        QString tableName; // as named inside the file
        bool readOnly = false;
        bool exclusive = false;
        int users = 0;
        std::shared_ptr<PresenceLock> presence; // held while the file is attached
        FileIdentity file;                      // the file attached under path
    };

    explicit Connection(int busyTimeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    void setBusyTimeout(int ms);
    void exec(const QString& sql);
    int changes() const;
    qint64 lastInsertRowId() const;
    bool inTransaction() const;
    // Rolls the running transaction (or back to a savepoint of it) back, if SQLite has not done
    // so already; never throws, so the error that led here stays the one reported.
    void rollbackQuietly(const QString& savepoint = {});
    // Counts the transactions that ended, committed or rolled back (also to a savepoint): what
    // one wrote is known to stand only while the count stays the same.
    quint64 transactionsEnded() const { return transactionsEnded_; }

    // Raises the EngineError for an SQLite result code.
    [[noreturn]] void fail(int rc, const QString& context = {}) const;
    static EngineError errorFor(int rc, const QString& sqliteMessage, const QString& context = {});

    // Attaches a table file (or counts one more user of it). Encrypted files
    // open with a password of the session. readOnly: attach read-only;
    // exclusive: hold an exclusive lock until released. ask: the session's
    // callback may be asked for a password.
    const Attachment& acquire(const QString& path, Session* session, bool readOnly, bool exclusive,
                              bool ask = true);
    void release(const QString& path);
    // Detaches the files no longer in use (SQLite refuses that inside a transaction).
    void releaseUnused();
    const Attachment* find(const QString& path) const;
    // Before a write: throws EngineError Replaced when the path no longer names the file attached
    // (or the folder's lock file the one held), as after another program replaced or removed it;
    // a save would land in a file nobody sees. Without a path: every file attached for writing.
    void requireInPlace(const QString& path) const;
    void requireAllInPlace() const;
    // Attaches a new, empty file for writing its definition; detach() it afterwards.
    QString attachNew(const QString& path, const QString& password);
    void detach(const QString& schema);

    static QString quoted(const QString& identifier);

    // A statement prepared once and kept, reset, until the schema it names is detached.
    // Not for statements that may run nested in themselves.
    Statement& cached(const QString& sql);

    // A walk reads on from a statement it keeps open between batches of rows, so each batch needs
    // neither a new read transaction nor a new search. The open statement holds the file's read
    // lock: it is reset when the event loop goes idle and before anything of this thread writes.
    void holdReader(Statement& statement);
    void dropReader(Statement& statement); // it is gone or reset by its owner
    static void releaseReaders();           // resets every held statement of this thread

  private:
    bool tryAttach(const QString& path, const QString& schema, const QString& password, bool readOnly);
    void attachWithPasswords(const QString& path, const QString& schema, Session* session, bool readOnly,
                             bool ask);
    QString nextSchema();
    void releaseOwnReaders();
    std::shared_ptr<PresenceLock> presenceFor(const QString& path, bool readOnly, bool exclusive) const;
    static void requireInPlace(const Attachment& attachment);

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = 0;
    QMap<QString, Attachment> attachments_;
    int schemaCounter_ = 0;
    std::unordered_map<QString, std::unique_ptr<Statement>> statements_;
    std::vector<Statement*> held_;
    quint64 transactionsEnded_ = 0;
    std::unique_ptr<QObject> idleWatch_; // ends the held reads when the event loop waits
};
