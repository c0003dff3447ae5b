/*
 * Attaches a table file to a connection under a schema name, trying passwords when the file is
 * keyed. attach checks the file kind first. A plain file gets one attempt with an empty key, while
 * for a keyed file each session password is tried once and the session's onPassword handler is
 * asked for more as long as it yields new ones. tryAttach runs ATTACH with the key, checks that
 * the attached file is still the one at the path, and reads the schema to prove the key, detaching
 * again if a check fails. A refused key reports false, and other engine errors pass on.
 */
#include "platform/dataset/KeyedAttach.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/SqliteFileGuard.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace KeyedAttach {

namespace {

QString quotedName(const QString& path)
{
    return QStringLiteral("„%1“").arg(TableFile::tableNameOf(path));
}

// Each session password not yet in tried is recorded there before the attempt, so passwords that
// failed once are skipped after the handler adds more; the one that works is written to used.
bool tryAll(Connection& connection, const QString& path, const QString& schema, Session* session,
            bool readOnly, QStringList& tried, QString* used)
{
    for (const QString& password : session->passwords()) {
        if (tried.contains(password))
            continue;
        tried.append(password);
        if (tryAttach(connection, path, schema, password, readOnly)) {
            *used = password;
            return true;
        }
    }
    return false;
}

} // namespace

bool attachedInPlace(Connection& connection, const QString& path, const QString& schema)
{
    // Compares the identity of the file SQLite opened for the schema with the file now at the
    // path, so a file swapped between open and check is noticed.
    return SqliteFileGuard::opened(connection.handle(), schema.toUtf8().constData()) == FileIdentity::of(path);
}

bool tryAttach(Connection& connection, const QString& path, const QString& schema, const QString& password,
               bool readOnly)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Read-only needs SQLite's URI form with mode=ro, and the path is percent-encoded except for
    // slashes so spaces and similar characters survive in the URI.
    const QString target = readOnly ? QStringLiteral("file:") +
                                          QString::fromUtf8(QUrl::toPercentEncoding(absolute, "/")) +
                                          QStringLiteral("?mode=ro")
                                    : absolute;
    try {
        Statement attach(connection, QStringLiteral("ATTACH DATABASE ?1 AS ?2 KEY ?3"));
        attach.bindAll({target, schema, password});
        attach.step();
    } catch (const EngineError& error) {
        // NotATable counts as a failed attempt so the caller can try another key; any other error
        // passes on.
        if (error.code() == EngineError::NotATable)
            return false;
        throw;
    }
    // The file at the path may have been replaced after the kind check, so the attachment is
    // undone before the error and the schema name is free again.
    if (!attachedInPlace(connection, path, schema)) {
        detachQuietly(connection, schema);
        throw EngineError(EngineError::Replaced,
                          QStringLiteral("Die Datei „%1“ wurde beim Öffnen ersetzt und wird nicht verwendet.")
                              .arg(QDir::toNativeSeparators(path)));
    }
    try {
        // A wrong key shows on the first read of the schema.
        Statement probe(connection,
                        QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(Connection::quoted(schema)));
        probe.step();
    } catch (const EngineError& error) {
        // The attachment made above is undone before reporting, so a failed key leaves no schema
        // behind.
        detachQuietly(connection, schema);
        if (error.code() == EngineError::NotATable)
            return false;
        throw;
    }
    return true;
}

QString attach(Connection& connection, const QString& path, const QString& schema, Session* session,
               bool readOnly, bool ask)
{
    // requireUsable decides whether the file is plain or keyed, and its failures throw from here
    // before any attach.
    const TableFile::Kind kind = TableFile::requireUsable(path);
    // A save killed at its commit leaves a hot journal, which only a connection that may write
    // rolls back; until then a read-only one finds the table refused as read-only.
    if (readOnly && QFileInfo::exists(TableFile::journalPathOf(path)))
        readOnly = false;
    if (kind == TableFile::Kind::Plain) {
        // A plain file gets a single attempt with an empty key; a failure means the file cannot be
        // read as SQLite.
        if (!tryAttach(connection, path, schema, QString(), readOnly))
            throw EngineError(EngineError::NotATable,
                              QStringLiteral("Die Datei %1 ist keine lesbare SQLite-Datei und wird nicht verändert:\n%2")
                                  .arg(quotedName(path), path));
        return {};
    }
    QStringList tried;
    QString used;
    if (session) {
        if (tryAll(connection, path, schema, session, readOnly, tried, &used))
            return used;
        // Each handler call that returns true may add passwords. The loop ends when the handler
        // declines or adds no untried password, so a handler that keeps returning true without a
        // new one cannot repeat forever.
        while (ask && session->onPassword) {
            const qsizetype before = tried.size();
            if (!session->onPassword(*session, path))
                break;
            if (tryAll(connection, path, schema, session, readOnly, tried, &used))
                return used;
            if (tried.size() == before)
                break;
        }
    }
    // Also reached without a session, in which case no password was tried.
    throw EngineError(
        EngineError::PasswordRequired,
        QStringLiteral("Die Tabelle %1 ist durch ein Kennwort geschützt. Das Kennwort fehlt oder ist falsch.")
            .arg(quotedName(path)));
}

void detachQuietly(Connection& connection, const QString& schema)
{
    // Errors from the detach are swallowed, so it can run inside error handling without replacing
    // the first error.
    try {
        connection.detach(schema);
    } catch (const EngineError&) {
    }
}

} // namespace KeyedAttach
