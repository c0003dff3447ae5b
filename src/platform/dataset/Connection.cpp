/*
 * Keeps one SQLite connection with an in-memory main database and attaches each table file in use
 * under a schema name of its own, counted by users in attachments_ and keyed by absolute path.
 * acquire attaches a file, plain or with the session's passwords, then checks that the opened file
 * is the one the name holds and sets its journal and locking modes. release and releaseUnused
 * detach files with no users once no transaction runs. Statements are cached by their SQL text and
 * dropped when their schema is detached. Reads held open by walks are tracked per thread and reset
 * before any exec or attach, and when the event loop is about to block; SQLite result codes become
 * EngineErrors with German messages in errorFor.
 */
#include "platform/dataset/Connection.h"

#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/SqliteFileGuard.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"

#include <sqlcipher/sqlite3.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QUrl>

#include <algorithm>

namespace {

// The connections of this thread that hold an open read.
thread_local std::vector<Connection*> holding;

// Key of attachments_: two spellings of one path from the same working directory share an entry;
// links are not resolved.
QString fileKey(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The table's name for messages, in German quotes, taken from the path rather than from the file.
QString quotedName(const QString& path)
{
    return QStringLiteral("„%1“").arg(TableFile::tableNameOf(path));
}

} // namespace

// SQLITE_OPEN_URI lets tryAttach pass "file:…?mode=ro" names for read-only attachments.
Connection::Connection(int busyTimeoutMs)
{
    SqliteFileGuard::install();
    const int rc = sqlite3_open_v2(
        ":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
        nullptr);
    // The handle may exist even when opening fails; its message is read before closing, and db_ is
    // nulled because the destructor does not run after a throwing constructor.
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw errorFor(rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Both hooks bump transactionsEnded_, so a caller compares the count before and after to learn
    // whether its write may have been undone; the commit hook answers 0 so the commit is not
    // turned into a rollback.
    sqlite3_commit_hook(
        db_,
        [](void* self) {
            ++static_cast<Connection*>(self)->transactionsEnded_;
            return 0; // the commit goes ahead
        },
        this);
    sqlite3_rollback_hook(db_, [](void* self) { ++static_cast<Connection*>(self)->transactionsEnded_; }, this);
    setBusyTimeout(busyTimeoutMs);
    if (!registerDialectFunctions(db_))
        throw EngineError(EngineError::General,
                          QStringLiteral("Die Datenbankfunktionen konnten nicht eingerichtet werden."));
}

Connection::~Connection()
{
    // Held reads are reset and cached statements destroyed before the handle is closed.
    releaseOwnReaders();
    statements_.clear();
    sqlite3_close_v2(db_);
}

void Connection::setBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
    sqlite3_busy_timeout(db_, ms);
}

void Connection::exec(const QString& sql)
{
    // Resets the held reads of every connection of this thread, not only this one.
    releaseReaders(); // transactions, attachments and schema changes wait for no open read
    // Counted before running; a plain ROLLBACK is counted once more by the hook, which is harmless
    // since only a change of the count matters.
    if (sql.trimmed().startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive))
        ++transactionsEnded_; // to a savepoint: no hook tells
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is dropped here because fail reads it again from the handle.
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Connection::rollbackQuietly(const QString& savepoint)
{
    // After SQLITE_FULL and the like SQLite has already rolled the whole transaction back.
    if (!inTransaction())
        return;
    try {
        // ROLLBACK TO undoes the work since the savepoint but leaves it open; RELEASE then removes
        // it from the stack.
        if (savepoint.isEmpty()) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO ") + quoted(savepoint));
            exec(QStringLiteral("RELEASE ") + quoted(savepoint));
        }
    } catch (const EngineError&) {
        // the error that led here is the one to tell
    }
}

int Connection::changes() const
{
    return sqlite3_changes(db_);
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

void Connection::fail(int rc, const QString& context) const
{
    throw errorFor(rc, QString::fromUtf8(sqlite3_errmsg(db_)), context);
}

// Extended result codes are on, so the constraint cases are matched exactly first; other
// constraint codes fall through to SqlError.
EngineError Connection::errorFor(int rc, const QString& sqliteMessage, const QString& context)
{
    auto make = [&](int code, const QString& text) {
        return EngineError(code, context.isEmpty() ? text : text + QLatin1Char(' ') + context);
    };
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return make(
            EngineError::KeyViolation,
            QStringLiteral("Schlüsselverletzung: Ein Datensatz mit diesem Schlüssel ist bereits vorhanden."));
    case SQLITE_CONSTRAINT_NOTNULL:
        return make(EngineError::RequiredField, QStringLiteral("Ein Pflichtfeld hat keinen Wert."));
    default:
        break;
    }
    // A function that runs statements of its own (sqlcipher_export) hands their failure on as
    // a plain error with the message of its cause.
    if ((rc & 0xff) == SQLITE_ERROR && sqliteMessage == QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
        rc = SQLITE_FULL;
    // Checked before masking: the low byte of READONLY_DBMOVED is plain READONLY and would lose
    // the hint to reopen.
    if (rc == SQLITE_READONLY_DBMOVED)
        return make(
            EngineError::Replaced,
            QStringLiteral("Die Tabelle wurde inzwischen von einem anderen Benutzer ersetzt oder verändert. "
                           "Schließen Sie die Datenbank und öffnen Sie sie erneut."));
    // The rest match on the primary code, e.g. SQLITE_IOERR_WRITE 778 & 0xff = 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return make(EngineError::TableLocked, QStringLiteral("Die Tabelle ist zur Zeit gesperrt."));
    case SQLITE_READONLY:
        return make(EngineError::ReadOnly, QStringLiteral("Die Tabelle ist schreibgeschützt."));
    case SQLITE_NOTADB:
        return make(EngineError::NotATable,
                    QStringLiteral("Die Datei ist verschlüsselt oder keine Tabelle dieses Programms."));
    case SQLITE_CORRUPT:
        return make(EngineError::Corrupt, QStringLiteral("Die Tabellendatei ist beschädigt."));
    case SQLITE_FULL:
        return make(EngineError::DiskFull, QStringLiteral("Der Datenträger ist voll."));
    case SQLITE_CANTOPEN:
        return make(EngineError::TableNotFound,
                    QStringLiteral("Die Tabellendatei konnte nicht geöffnet werden."));
    case SQLITE_IOERR:
        return make(EngineError::General,
                    QStringLiteral("Fehler beim Lesen oder Schreiben der Tabellendatei."));
    default:
        break;
    }
    return make(EngineError::SqlError, QStringLiteral("Datenbankfehler: ") + sqliteMessage);
}

// Doubles inner quotes: a"b becomes "a""b".
QString Connection::quoted(const QString& identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Gives t1, t2, … counted per connection and not reused by it.
QString Connection::nextSchema()
{
    return QStringLiteral("t%1").arg(++schemaCounter_);
}

// Answers false only for NOTADB, a wrong password or no database; every other failure throws
// naming the table.
bool Connection::tryAttach(const QString& path, const QString& schema, const QString& password, bool readOnly)
{
    // Read-only goes through a URI; the path is percent-encoded except "/", so "/d/a#b" becomes
    // "file:/d/a%23b?mode=ro" and no character of the name is read as URI syntax.
    const QString target = readOnly ? QStringLiteral("file:") +
                                          QString::fromUtf8(QUrl::toPercentEncoding(path, "/")) +
                                          QStringLiteral("?mode=ro")
                                    : path;
    releaseReaders();
    sqlite3_stmt* statement = nullptr;
    // Path, schema and key are bound as values, so none of them is parsed as SQL.
    int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ?2 KEY ?3", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray t = target.toUtf8();
        const QByteArray s = schema.toUtf8();
        const QByteArray k = password.toUtf8();
        sqlite3_bind_text(statement, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 3, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
    }
    // Read before finalizing, so it belongs to the failed prepare or step.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_OK)
        return true;
    if ((rc & 0xff) == SQLITE_NOTADB)
        return false;
    throw errorFor(rc, message, QStringLiteral("(%1)").arg(quotedName(path)));
}

// Each distinct password is tried once across the session's list and every later round.
void Connection::attachWithPasswords(const QString& path, const QString& schema, Session* session,
                                     bool readOnly, bool ask)
{
    QStringList tried;
    auto tryNew = [&]() {
        for (const QString& password : session->passwords()) {
            if (tried.contains(password))
                continue;
            tried.append(password);
            if (tryAttach(path, schema, password, readOnly))
                return true;
        }
        return false;
    };
    // Without a session the attach fails straight away with PasswordRequired.
    if (session) {
        if (tryNew())
            return;
        // Asks again while the callback agrees; a round that offers no untried password ends the
        // loop, so a callback that keeps agreeing without adding one cannot spin forever.
        while (ask && session->onPassword) {
            const qsizetype before = tried.size();
            if (!session->onPassword(*session, path))
                break;
            if (tryNew())
                return;
            if (tried.size() == before)
                break; // nothing new to try
        }
    }
    throw EngineError(
        EngineError::PasswordRequired,
        QStringLiteral("Die Tabelle %1 ist durch ein Kennwort geschützt. Das Kennwort fehlt oder ist falsch.")
            .arg(quotedName(path)));
}

const Connection::Attachment& Connection::acquire(const QString& path, Session* session, bool readOnly,
                                                  bool exclusive, bool ask)
{
    const QString key = fileKey(path);
    auto found = attachments_.find(key);
    // Reused when it gives what is asked: an exclusive request needs an exclusive entry, and a
    // writable request needs a writable entry unless the entry is in use. Example: writable
    // request, entry read-only with 2 users, the read-only entry is returned; with 0 users it is
    // detached and attached again writable.
    if (found != attachments_.end() && (!exclusive || found->exclusive) &&
        (readOnly || !found->readOnly || found->users > 0)) {
        ++found->users;
        return *found;
    }
    if (found != attachments_.end()) {
        // An unfit entry still in use cannot be reattached in the new mode.
        if (found->users > 0)
            throw EngineError(
                EngineError::TableLocked,
                QStringLiteral("Die Tabelle %1 ist bereits geöffnet und kann nicht exklusiv geöffnet werden.")
                    .arg(quotedName(path)));
        detach(found->schema);
        attachments_.erase(found);
    }
    // SQLite refuses ATTACH inside a transaction.
    if (inTransaction())
        throw EngineError(
            EngineError::General,
            QStringLiteral("Die Tabelle %1 kann während einer laufenden Transaktion nicht geöffnet werden.")
                .arg(quotedName(path)));
    // Taken before the file is attached: a table that is being replaced is attached only when it
    // is complete, and it is not replaced while attached here.
    std::shared_ptr<PresenceLock> presence = presenceFor(key, readOnly, exclusive);
    const QString schema = nextSchema();
    // A plain file that SQLite reports as no database is refused outright; other kinds go through
    // the passwords.
    if (TableFile::requireUsable(key) == TableFile::Kind::Plain) {
        if (!tryAttach(key, schema, QString(), readOnly))
            throw EngineError(
                EngineError::NotATable,
                QStringLiteral("Die Datei %1 ist keine lesbare SQLite-Datei und wird nicht verändert:\n%2")
                    .arg(quotedName(path), key));
    } else {
        attachWithPasswords(key, schema, session, readOnly, ask);
    }
    // Entered with 0 users, so the cleanup below can erase it; users counts up only after all
    // checks pass.
    found = attachments_.insert(key, Attachment{schema, key, {}, readOnly, false, 0, presence, {}});
    try {
        // The file SQLite opened, which must be the one the name holds: the presence lock keeps our
        // own program from replacing it, but another user may have swapped the name meanwhile.
        found->file = SqliteFileGuard::opened(db_, found->schema.toUtf8().constData());
        if (found->file != FileIdentity::of(key))
            throw EngineError(EngineError::Replaced,
                              QStringLiteral("Die Tabelle %1 wurde beim Öffnen ersetzt und wird nicht verwendet:\n%2")
                                  .arg(quotedName(path), key));
        // The name the file itself holds, kept for the attachment.
        found->tableName = TableFile::verify(*this, found->schema, TableFile::tableNameOf(key));
        if (!readOnly) {
            try {
                // Writable files use a rollback journal that is deleted after each commit.
                exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoted(found->schema)));
            } catch (const EngineError&) {
                // a busy file keeps its mode; the first write waits for the lock anyway
            }
        }
        if (exclusive) {
            // Exclusive mode takes its lock only on the next access, so a read, or for writers an
            // UPDATE that changes no value, is run now to take and keep it.
            exec(QStringLiteral("PRAGMA %1.locking_mode=EXCLUSIVE").arg(quoted(found->schema)));
            // Reading takes the lock; a write makes it exclusive, and exclusive mode keeps it.
            if (readOnly)
                exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoted(found->schema)));
            else
                exec(QStringLiteral("UPDATE %1.%2 SET value=value WHERE key='layoutVersion'")
                         .arg(quoted(found->schema), QString::fromLatin1(TableFile::kPropertiesTable)));
            found->exclusive = true;
        }
    } catch (...) {
        // Any failure drops the attachment so a later acquire starts afresh.
        detach(found->schema);
        attachments_.erase(found);
        throw;
    }
    ++found->users;
    return *found;
}

// Only an exclusive writer takes an exclusive presence lock on the file itself; everyone else,
// exclusive readers included, takes a shared one that waits up to the busy timeout.
std::shared_ptr<PresenceLock> Connection::presenceFor(const QString& path, bool readOnly, bool exclusive) const
{
    if (exclusive && !readOnly)
        return std::make_shared<PresenceLock>(PresenceLock::exclusive(path, PresenceLock::Covers::Itself));
    return std::make_shared<PresenceLock>(PresenceLock::shared(path, busyTimeoutMs_));
}

void Connection::release(const QString& path)
{
    auto found = attachments_.find(fileKey(path));
    // Inside a transaction the entry stays with 0 users; releaseUnused detaches it after the
    // transaction ends.
    if (found == attachments_.end() || --found->users > 0 || inTransaction())
        return; // inside a transaction the file stays attached until it ends
    try {
        detach(found->schema);
        attachments_.erase(found);
    } catch (const EngineError&) {
        found->users = 0; // still in use by a running statement or transaction; detached later
    }
}

// Entries that fail to detach stay for the next call.
void Connection::releaseUnused()
{
    if (inTransaction())
        return;
    for (auto it = attachments_.begin(); it != attachments_.end();) {
        if (it->users > 0) {
            ++it;
            continue;
        }
        try {
            detach(it->schema);
            it = attachments_.erase(it);
        } catch (const EngineError&) {
            ++it;
        }
    }
}

const Connection::Attachment* Connection::find(const QString& path) const
{
    const auto found = attachments_.constFind(fileKey(path));
    return found == attachments_.constEnd() ? nullptr : &*found;
}

void Connection::requireInPlace(const QString& path) const
{
    if (const Attachment* attachment = find(path))
        requireInPlace(*attachment);
}

void Connection::requireAllInPlace() const
{
    for (const Attachment& attachment : attachments_)
        requireInPlace(attachment);
}

// Read-only attachments are never checked; writable ones need the same file under the path and,
// where held, a presence lock still named.
void Connection::requireInPlace(const Attachment& attachment)
{
    if (attachment.readOnly || (FileIdentity::of(attachment.path) == attachment.file &&
                                (!attachment.presence || attachment.presence->stillNamed())))
        return;
    throw EngineError(
        EngineError::Replaced,
        QStringLiteral("Die Tabelle %1 wurde inzwischen von einem anderen Benutzer ersetzt oder verändert "
                       "(%2). Die Änderung wurde nicht gespeichert. Schließen Sie die Datenbank und "
                       "öffnen Sie sie erneut.")
            .arg(quotedName(attachment.path), QDir::toNativeSeparators(attachment.path)));
}

// Not entered in attachments_ and no presence lock taken; the caller detaches the schema itself.
QString Connection::attachNew(const QString& path, const QString& password)
{
    const QString schema = nextSchema();
    if (!tryAttach(fileKey(path), schema, password, false))
        throw EngineError(EngineError::NotATable,
                          QStringLiteral("Die Tabellendatei konnte nicht angelegt werden."));
    return schema;
}

// Keyed by exact SQL text; reset before it is handed out, so a caller still stepping the same
// statement would lose its place.
Statement& Connection::cached(const QString& sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
    found->second->reset();
    return *found->second;
}

void Connection::detach(const QString& schema)
{
    const QString prefix = quoted(schema) + QLatin1Char('.');
    // Drops every cached statement that names the schema qualified, so none is kept for a schema
    // that no longer exists; the prefix "t3". does not match "t31".
    std::erase_if(statements_, [&](const auto& entry) { return entry.first.contains(prefix); });
    exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(schema)));
}

void Connection::holdReader(Statement& statement)
{
    if (std::find(held_.begin(), held_.end(), &statement) == held_.end())
        held_.push_back(&statement);
    if (std::find(holding.begin(), holding.end(), this) == holding.end())
        holding.push_back(this);
    // Created once, and only when this thread has an event dispatcher; without one, held reads end
    // only through releaseReaders or the owners. The watcher is owned here, so its connection ends
    // with the connection.
    if (!idleWatch_) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            idleWatch_ = std::make_unique<QObject>();
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, idleWatch_.get(),
                             [this] { releaseOwnReaders(); });
        }
    }
}

void Connection::dropReader(Statement& statement)
{
    std::erase(held_, &statement);
    // The thread's list keeps this connection only while it holds some read.
    if (held_.empty())
        std::erase(holding, this);
}

void Connection::releaseOwnReaders()
{
    // Taken out and cleared first, so calls back into dropReader or holdReader during a reset do
    // not touch the list being walked.
    const std::vector<Statement*> held = std::move(held_);
    held_.clear();
    std::erase(holding, this);
    for (Statement* statement : held)
        statement->reset();
}

void Connection::releaseReaders()
{
    // A copy, since releaseOwnReaders erases from holding while the loop runs.
    const std::vector<Connection*> connections = holding;
    for (Connection* connection : connections)
        connection->releaseOwnReaders();
}
