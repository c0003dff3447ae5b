/*
 * Binds a folder of table files to one SQLite connection, which connect() creates lazily and
 * disconnect() or setDirectory() drops. Datasets register themselves with the database: disconnect
 * closes each one before the connection goes, and rollback and datasetsChanged pass on to all of
 * them. startTransaction attaches every table file it can, pins it and widens its page cache;
 * commit and rollback undo that through unpin. createTable writes a new file in a work folder and
 * moves it into place only when the target holds nothing. From construction to destruction the
 * database is also listed in DatabaseNames for lookup by name.
 */
#include "platform/dataset/Database.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseNames.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/SqliteFileGuard.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

Database::Database(Session* session, const QString& name) : name_(name), session_(session)
{
    // Paired with the remove in the destructor, so DatabaseNames holds this pointer only while the
    // object lives.
    DatabaseNames::add(this);
}

Database::~Database()
{
    // Taken out of the lookup list before teardown, so a name lookup made while datasets close
    // cannot reach this half-destroyed object.
    DatabaseNames::remove(this);
    try {
        disconnect();
    } catch (...) {
        // a destructor reports nothing; the datasets are closed all the same
    }
    // Datasets still registered hear that the database is gone, even when disconnect threw above.
    for (Dataset* dataset : std::as_const(datasets_))
        dataset->databaseGone();
}

void Database::setDirectory(const QString& folder)
{
    // Open datasets close against the old folder before the path changes, so none keeps reading a
    // file of the previous folder.
    disconnect();
    directory_ = folder;
    // The trailing slash lets tableFileName join folder and name by plain concatenation: "/data"
    // becomes "/data/", and "kunden" then maps to "/data/kunden.dat". An empty folder stays empty,
    // and connect rejects it.
    if (!directory_.isEmpty() && !directory_.endsWith(QLatin1Char('/')))
        directory_ += QLatin1Char('/');
}

void Database::connect()
{
    // A second connect is a no-op, so afterConnect runs only for a fresh connection.
    if (connection_)
        return;
    if (directory_.isEmpty() || !QFileInfo(directory_).isDir())
        throw EngineError(EngineError::FolderNotFound,
                          QStringLiteral("Der Datenbankordner „%1“ wurde nicht gefunden.").arg(directory_));
    // The connection starts with the current busy timeout; later changes reach it through
    // setBusyTimeout.
    connection_ = std::make_unique<Connection>(busyTimeout_);
    // Runs after connection_ is set, so the callback can already use connection().
    if (afterConnect)
        afterConnect(*this);
}

void Database::disconnect()
{
    if (!connection_)
        return;
    std::exception_ptr firstError;
    // Iterates over a copy because a close handler may unregister datasets, which would change
    // datasets_ during the loop.
    const QList<Dataset*> open = datasets_;
    for (Dataset* dataset : open) {
        try {
            dataset->close();
        } catch (...) {
            // Only the first failure is kept. The failing dataset is still closed without
            // handlers, so none stays open on a connection about to vanish.
            if (!firstError)
                firstError = std::current_exception();
            dataset->closeWithoutHandlers();
        }
    }
    // A running transaction is rolled back before the connection is destroyed. The pins are
    // forgotten because their attachments end with the connection.
    connection_->rollbackQuietly();
    pinned_.clear();
    connection_.reset();
    // Rethrown only after connection_ is reset, so the database counts as disconnected even when a
    // handler failed.
    if (firstError)
        std::rethrow_exception(firstError);
}

bool Database::isConnected() const
{
    return connection_ != nullptr;
}

void Database::setBusyTimeout(int ms)
{
    busyTimeout_ = ms;
    // The value is stored even when no connection exists, so the next connect picks it up.
    if (connection_)
        connection_->setBusyTimeout(ms);
}

QStringList Database::tableNames() const
{
    return tableNamesIn(directory_);
}

QStringList Database::tableNamesIn(const QString& folder)
{
    QStringList names;
    // An empty folder gives an empty list rather than a listing of the working directory.
    if (folder.isEmpty())
        return names;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        names.append(file.completeBaseName());
    return names;
}

QString Database::tableFileName(const QString& tableName) const
{
    const QString name = tableName.trimmed();
    // Rejects names that could reach outside the folder: separators of either kind and a leading
    // dot, which also catches "..". For example, "../x" and "sub/x" both fail with TableNotFound.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Ungültiger Tabellenname „%1“.").arg(tableName));
    // Both spellings map to the same file: "zeitbuch" and "zeitbuch.DAT" both end up in
    // directory_, and the second keeps its own case of the suffix.
    if (name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        return directory_ + name;
    return directory_ + name + QStringLiteral(".dat");
}

QString Database::createTable(const QString& tableName, const TableDef& def, const QString& password)
{
    // The name is checked first, so a bad name reports TableNotFound even when the folder is
    // missing.
    const QString path = tableFileName(tableName);
    if (directory_.isEmpty() || !QFileInfo(directory_).isDir())
        throw EngineError(EngineError::FolderNotFound,
                          QStringLiteral("Der Datenbankordner „%1“ wurde nicht gefunden.").arg(directory_));
    // Checked early so no work file is written for a table that is already there. The check after
    // the write catches a file that appeared meanwhile.
    refuseExisting(path);
    TableFile::removeWithJournal(TableFile::temporaryPathOf(path)); // left by an interrupted create of an older version
    // The work folder is created through a shared handle on the database folder.
    auto folder = std::make_shared<FolderHandle>(FolderHandle::open(directory_, FolderHandle::Last::NoFollow));
    TableWorkFolder work(folder);
    const QString fileName = QFileInfo(path).fileName();
    std::unique_ptr<Connection> own;
    // A connected database reuses its own connection. Otherwise a private one serves this create
    // and is dropped on return.
    Connection* connection = connection_.get();
    if (!connection) {
        own = std::make_unique<Connection>(busyTimeout_);
        connection = own.get();
    }
    QString schema;
    FileIdentity written;
    try {
        // attachNew answers the schema name of the attached work file. schema stays non-empty
        // exactly while the file is attached, and the catch block relies on that.
        schema = connection->attachNew(work.pathFor(fileName), password);
        // The identity of the file as SQLite opened it; replace is handed this value.
        written = SqliteFileGuard::opened(connection->handle(), schema.toUtf8().constData());
        TableFile::create(*connection, schema, TableFile::tableNameOf(path), def);
        connection->detach(schema);
        // Clearing the schema after the detach tells the catch block that nothing is left to
        // detach.
        schema.clear();
    } catch (...) {
        if (!schema.isEmpty()) {
            try {
                // Detach errors are swallowed so that the original failure is the one that
                // propagates.
                connection->detach(schema);
            } catch (const EngineError&) {
            }
        }
        throw;
    }
    refuseExisting(path); // written meanwhile by someone else
    // Moves the finished file into place; its answer is what createTable returns.
    return work.replace(fileName, written);
}

void Database::refuseExisting(const QString& path)
{
    // An empty file does not count as existing, so createTable replaces it.
    if (TableFile::hasContent(path))
        throw EngineError(EngineError::TableExists,
                          QStringLiteral("Die Tabelle „%1“ existiert bereits und wird nicht überschrieben.")
                              .arg(TableFile::tableNameOf(path)));
}

void Database::startTransaction()
{
    // Throws NotConnected before any table is touched.
    Connection& db = connection();
    // SQLite attaches no file inside a transaction: every table that opens
    // without asking is attached now, so statements in the transaction find it.
    for (const QString& table : tableNames()) {
        try {
            const Connection::Attachment& attached =
                db.acquire(tableFileName(table), session_, !writableFile(tableFileName(table)), false, false);
            // Only acquired files are pinned, so unpin releases exactly those.
            pinned_.append(tableFileName(table));
            widenCache(attached.schema);
        } catch (const EngineError&) {
            // not usable in this transaction (foreign file, unknown password)
        }
    }
    try {
        db.exec(QStringLiteral("BEGIN"));
    } catch (...) {
        // When BEGIN fails, pins and caches are undone at once, since no commit or rollback will
        // follow to do it.
        unpin();
        throw;
    }
}

void Database::commit()
{
    // The saves of the transaction reach the files only now: not into one another program replaced.
    connection().requireAllInPlace();
    connection().exec(QStringLiteral("COMMIT"));
    // Reached only when COMMIT succeeds; if it throws, the pins stay for the rollback that
    // follows.
    unpin();
}

void Database::rollback()
{
    connection().exec(QStringLiteral("ROLLBACK"));
    // Pins are released before the datasets reread their keys.
    unpin();
    // The rows added in the transaction are gone and their row ids free again: a list that kept
    // their keys would show the next rows taking those ids in the wrong place, or twice.
    for (Dataset* dataset : std::as_const(datasets_))
        dataset->rolledBack();
}

// A transaction that saves many rows puts keys all over the indexes; with SQLite's small default
// cache every row would read their pages from the file again. The wider cache is given back when
// the transaction ends.
void Database::widenCache(const QString& schema)
{
    // A negative cache_size is read by SQLite as KiB rather than pages, so -16384 asks for about
    // 16 MiB per attached schema.
    constexpr int kTransactionCacheKiB = 16 * 1024;
    Connection& db = connection();
    Statement current(db, QStringLiteral("PRAGMA %1.cache_size").arg(Connection::quoted(schema)));
    // With no row to read there is nothing to restore later, so the cache is left as it is.
    if (!current.step())
        return;
    // The old value is kept exactly as SQLite reported it, whether pages or negative KiB, so
    // writing it back restores the same setting.
    cacheSizes_.append({schema, current.columnInt64(0)});
    current.reset();
    db.exec(QStringLiteral("PRAGMA %1.cache_size=%2").arg(Connection::quoted(schema)).arg(-kTransactionCacheKiB));
}

void Database::unpin()
{
    // Writes each schema's saved cache size back.
    for (const auto& [schema, size] : std::as_const(cacheSizes_)) {
        try {
            connection_->exec(QStringLiteral("PRAGMA %1.cache_size=%2").arg(Connection::quoted(schema)).arg(size));
        } catch (const EngineError&) {
            // the schema is gone with its cache
        }
    }
    cacheSizes_.clear();
    // Releases only what startTransaction pinned. releaseUnused then gets the chance to let go of
    // attachments no dataset holds.
    for (const QString& path : std::as_const(pinned_))
        connection_->release(path);
    pinned_.clear();
    connection_->releaseUnused();
}

bool Database::writableFile(const QString& path)
{
    const QFileInfo file(path);
    // The folder must be writable too, because SQLite creates its journal files next to the
    // database file.
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

bool Database::inTransaction() const
{
    return connection_ && connection_->inTransaction();
}

Connection& Database::connection()
{
    requireConnected();
    return *connection_;
}

void Database::registerDataset(Dataset* dataset)
{
    // A repeated registration is ignored, so each dataset is closed and notified once.
    if (!datasets_.contains(dataset))
        datasets_.append(dataset);
}

void Database::unregisterDataset(Dataset* dataset)
{
    datasets_.removeAll(dataset);
}

void Database::datasetsChanged(const Dataset* except)
{
    // except is normally the dataset that made the change; it already knows its own rows and is
    // skipped.
    for (Dataset* dataset : std::as_const(datasets_))
        if (dataset != except)
            dataset->dataChangedElsewhere();
}

void Database::requireConnected() const
{
    if (!connection_)
        throw EngineError(EngineError::NotConnected,
                          QStringLiteral("Die Datenbank „%1“ ist nicht verbunden.").arg(name_));
}
