#include "database/DistinctValues.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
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

} // namespace

QStringList of(Database& database, const QString& table, const QString& field)
{
    const Attachment attached(database, tableFile(database, table));
    const QString column = attached.column(field);
    const QString german = column + QStringLiteral(" COLLATE ") + QString::fromLatin1(kDialectGermanCollation);
    Statement statement(attached.connection(), QStringLiteral("SELECT %1 FROM %2 GROUP BY %3 ORDER BY %3")
                                                   .arg(column, attached.table(), german));
    QStringList values;
    while (statement.step()) {
        const QString value = statement.column(0).toString();
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

} // namespace DistinctValues
