#include "database/DistinctValues.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/QueryPlan.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"

namespace DistinctValues {

namespace {

// The table file of a table named without regard to case, as the dialect finds it.
QString tableFile(const Database& database, const QString& table)
{
    for (const QString& name : database.tableNames()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return database.tableFileName(name);
    }
    throw EngineError(EngineError::TableNotFound, QStringLiteral("Tabelle „%1“ nicht gefunden.").arg(table));
}

// Keeps the table file attached while the statement runs.
class Attachment {
  public:
    Attachment(Database& database, const QString& path) : connection_(database.connection()), path_(path)
    {
        const Connection::Attachment& attached =
            connection_.acquire(path, database.session(), !Database::writableFile(path), false);
        table_ = Connection::quoted(attached.schema) + QLatin1Char('.') + Connection::quoted(attached.tableName);
        def_ = TableFile::read(connection_, attached.schema, attached.tableName);
    }
    ~Attachment() { connection_.release(path_); }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    Connection& connection() const { return connection_; }
    const QString& table() const { return table_; }
    // The field as the table names it; SQLite would take an unknown quoted name for a text.
    QString column(const QString& field) const
    {
        if (const FieldDef* found = def_.findField(field))
            return Connection::quoted(found->name);
        throw EngineError(EngineError::FieldNotFound, QStringLiteral("Feld „%1“ nicht gefunden.").arg(field));
    }

  private:
    Connection& connection_;
    QString path_;
    QString table_; // schema-qualified and quoted
    TableDef def_;
};

// Whether SQLite finds the next value after a given one by a search of an index, without
// sorting: then the list costs one search per value instead of a pass over every row.
bool seeksByIndex(Connection& connection, const QString& sql)
{
    const QueryPlan plan = QueryPlan::of(connection, sql, {QStringLiteral("A")});
    return plan.searchesIndex && !plan.sorts;
}

void appendShown(QStringList& values, const QVariant& value)
{
    const QString text = value.toString();
    if (!text.isEmpty())
        values.append(text);
}

// One search per value, from the first one on, each for the next greater one.
QStringList bySearches(Connection& connection, const QString& firstSql, const QString& nextSql)
{
    QStringList values;
    Statement first(connection, firstSql);
    if (!first.step())
        return values;
    QVariant value = first.column(0);
    first.reset();
    Statement next(connection, nextSql);
    for (;;) {
        appendShown(values, value);
        next.reset();
        next.bind(1, value);
        if (!next.step())
            break;
        value = next.column(0);
    }
    next.reset();
    return values;
}

} // namespace

QStringList of(Database& database, const QString& table, const QString& field)
{
    const Attachment attached(database, tableFile(database, table));
    const QString column = attached.column(field);
    const QString german = column + QStringLiteral(" COLLATE ") + QString::fromLatin1(kDialectGermanCollation);
    const QString nextSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ?1 ORDER BY %3 LIMIT 1")
                                .arg(column, attached.table(), german);
    if (seeksByIndex(attached.connection(), nextSql)) {
        return bySearches(attached.connection(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %3 LIMIT 1")
                              .arg(column, attached.table(), german),
                          nextSql);
    }
    Statement statement(attached.connection(), QStringLiteral("SELECT %1 FROM %2 GROUP BY %3 ORDER BY %3")
                                                   .arg(column, attached.table(), german));
    QStringList values;
    while (statement.step())
        appendShown(values, statement.column(0));
    return values;
}

} // namespace DistinctValues
