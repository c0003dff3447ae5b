/*
 * Runs SQL script resources on a query, tells whether an SQLite file opens without a key and
 * otherwise asks the user for one, and checks a connection's table names. The query and the test
 * connection are closed by scope guards on every way out, including exceptions.
 */
#include "frame/QXDB.h"

#include <QScopeGuard>

#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "frame/TfrmQXPasswordGetSQLite.h"
#include "platform/dataset/DatabaseNames.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SQLiteFile.h"
#include "platform/system/AnsiText.h"

namespace {

// The scripts are ours; anything larger is no script of this program.
constexpr qint64 MaxScriptBytes = 1024 * 1024;

} // namespace

void ExecSQLResource(const QString& ResName, Query& Qy)
{
    // The guard closes Qy when this function leaves, also when ReadResource or execSql throws, so
    // the query never stays open.
    const auto closeQuery = qScopeGuard([&Qy] { Qy.close(); });
    Qy.close();
    Qy.clearSql();
    // The resource is read with a 1 MiB cap and decoded from ANSI before it becomes the query
    // text.
    Qy.setSql(AnsiText::decode(ReadResource(ResName, MaxScriptBytes)).text);
    Qy.execSql();
}

void ExecSQLResource(const QString& ResName)
{
    // The database is looked up by the session and database names from QXDB.h; a null result means
    // the data module has no open database.
    Database* database = DatabaseNames::find(QString::fromLatin1(QXDBSessionName), QString::fromLatin1(QXDBDataBaseName));
    if (!database)
        throw EngineError(EngineError::NotConnected, QStringLiteral("Die Datenbank ist nicht geöffnet."));
    Query query(database);
    ExecSQLResource(ResName, query);
}

QString GetSQLiteFilePassword(const QString& FileName)
{
    TfrmQXPasswordGetSQLite dialog;
    // The test connection is closed on every exit, also after the dialog has run, so the file is
    // not held open during or after the question.
    const auto disconnect = qScopeGuard([&dialog] { dialog.DBConnectionTest.close(); });
    try {
        // A read-only open that succeeds means the file needs no key, and an empty string is
        // returned without showing the dialog.
        dialog.DBConnectionTest.open(FileName, SQLiteFile::Mode::ReadOnly);
        return QString();
    } catch (const EngineError&) {
        // A key the file needs, a missing or an unreadable file: the user is asked.
    }
    return dialog.execute(QXProgName(), FileName);
}

bool UniTableExists(SQLiteFile& Connection, const QString& TableName)
{
    return Connection.tableNames().contains(TableName, Qt::CaseInsensitive);
}
