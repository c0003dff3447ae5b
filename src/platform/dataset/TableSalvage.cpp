/*
 * Copies a table's rows between two attached schemas, first as one INSERT … SELECT inside a
 * savepoint, and falls back to salvage only when that copy fails with a Corrupt or NotATable
 * error. The salvage gathers row ids from several walks (ascending rowid, descending rowid, then
 * each index of the table) into one set. It then reads and inserts each row on its own, so a row
 * that cannot be read is skipped and the result is marked incomplete. Any other engine error from
 * the one-statement copy reaches the caller.
 */
#include "platform/dataset/TableSalvage.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"

#include <set>

namespace TableSalvage {

namespace {

// Every schema, table and index name goes through Connection::quoted before it is put into SQL
// text.
QString q(const QString& identifier)
{
    return Connection::quoted(identifier);
}

// Collects the row ids a walk reaches before it meets a damaged page; false when it met one.
bool walk(Connection& connection, const QString& sql, std::set<qint64>& rowIds)
{
    // Ids are added as the walk steps, so the ids read before a failure stay in the set even when
    // false is returned.
    try {
        Statement statement(connection, sql);
        while (statement.step())
            rowIds.insert(statement.columnInt64(0));
        return true;
    } catch (const EngineError&) {
        return false;
    }
}

// An ascending walk that finishes reaches the whole table. Otherwise the other walks each reach
// what they can, and the std::set merges the duplicates. Only the ascending walk sets complete.
std::set<qint64> reachableRows(Connection& connection, const QString& from, const QString& table, bool* complete)
{
    std::set<qint64> rowIds;
    const QString source = q(from) + QLatin1Char('.') + q(table);
    *complete = walk(connection, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(source), rowIds);
    if (*complete)
        return rowIds;
    // Coming from the other end, this walk can reach rows that lie past the damaged page; its
    // result is not needed.
    walk(connection, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid DESC").arg(source), rowIds);
    QStringList indexes;
    // If the index list cannot be read, the rows found by the two rowid walks are still returned.
    try {
        Statement list(connection, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='index' AND "
                                                  "tbl_name=?1 COLLATE NOCASE")
                                       .arg(q(from)));
        list.bind(1, table);
        while (list.step())
            indexes.append(list.column(0).toString());
    } catch (const EngineError&) {
    }
    for (const QString& index : indexes)
        walk(connection, QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(source, q(index)), rowIds);
    return rowIds;
}

// The whole table in one statement; false (and nothing copied) when the file is damaged.
bool copyAtOnce(Connection& connection, const QString& sql, qint64* copied)
{
    // If the INSERT fails partway, the savepoint takes back the rows it already wrote, so the
    // salvage starts on an unchanged target.
    connection.exec(QStringLiteral("SAVEPOINT zb_copy"));
    try {
        connection.exec(sql);
        *copied = connection.changes();
        connection.exec(QStringLiteral("RELEASE zb_copy"));
        return true;
    } catch (const EngineError& error) {
        connection.rollbackQuietly(QStringLiteral("zb_copy"));
        // Only these two codes mean a damaged source. Every other error is rethrown after the
        // rollback.
        if (error.code() != EngineError::Corrupt && error.code() != EngineError::NotATable)
            throw;
        return false;
    }
}

} // namespace

Result copyRows(Connection& connection, const QString& fromSchema, const QString& toSchema, const QString& table,
                const QStringList& columns)
{
    Result result;
    const QString list = TableFile::columnList(columns);
    const QString target = q(toSchema) + QLatin1Char('.') + q(table);
    if (copyAtOnce(connection, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%4")
                                   .arg(target, list, q(fromSchema), q(table)),
                   &result.rowsCopied))
        return result;
    // This is reached only after a damage error. complete starts from the ascending walk, and a
    // failed row read below can still clear it.
    const std::set<qint64> rowIds = reachableRows(connection, fromSchema, table, &result.complete);

    // Each column gets one numbered parameter; three columns give "?1, ?2, ?3".
    QStringList marks;
    for (qsizetype i = 1; i <= columns.size(); ++i)
        marks.append(QStringLiteral("?%1").arg(i));
    // A damaged file may hold a key twice; the first row read keeps it.
    Statement insert(connection, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                     .arg(target, list, marks.join(QStringLiteral(", "))));
    Statement read(connection, QStringLiteral("SELECT %1 FROM %2.%3 WHERE rowid=?1").arg(list, q(fromSchema), q(table)));
    for (const qint64 rowId : rowIds) {
        QVariantList values;
        try {
            read.reset();
            read.bind(1, rowId);
            // A row id that no longer yields a row is skipped and does not mark the result
            // incomplete.
            if (!read.step())
                continue;
            for (int i = 0; i < columns.size(); ++i)
                values.append(read.column(i));
        } catch (const EngineError&) {
            result.complete = false;
            continue;
        }
        // The insert is outside the try, so an error while writing the target leaves copyRows.
        insert.reset();
        insert.bindAll(values);
        insert.step();
        // When INSERT OR IGNORE drops a duplicate key, changes() is 0, so rowsCopied counts only
        // the rows actually inserted.
        result.rowsCopied += connection.changes();
    }
    return result;
}

} // namespace TableSalvage
