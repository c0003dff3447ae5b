/*
 * Runs statements of the SQL dialect over a Database's table files. Each statement is translated,
 * and the tables it names are attached on the connection through an Attached guard that releases
 * them when it is destroyed. A read query either loads all rows into memory, addressed by row
 * index, or keeps a stream whose statement and attachments live until the cursor closes. execSql
 * translates every statement first, creates new table files at once, then runs the rest. It opens
 * a transaction of its own when there are several statements and none is open. Parameters are
 * collected from the text and bound by name and target type.
 */
#include "platform/dataset/Query.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/DialectLexer.h"
#include "platform/dataset/DialectTranslator.h"
#include "platform/dataset/DialectValues.h"
#include "platform/dataset/RecordReader.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/ValueCodec.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// The table files a statement used, attached while it runs.
class Attached {
  public:
    Attached(Database& database, Connection& connection) : database_(database), connection_(connection) {}
    // Each resolve adds one path, so every acquire is matched by one release, even for a table
    // named twice.
    ~Attached()
    {
        for (const QString& path : std::as_const(paths_))
            connection_.release(path);
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

    std::optional<DialectTable> resolve(const QString& name)
    {
        // Names compare case-insensitively, and when several tables match, the last one listed
        // wins. An unknown name yields nullopt for the translator.
        QString path;
        for (const QString& table : database_.tableNames())
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                path = database_.tableFileName(table);
        if (path.isEmpty())
            return std::nullopt;
        // A file this process cannot write is attached read-only.
        const bool readOnly = !Database::writableFile(path);
        const Connection::Attachment& attachment =
            connection_.acquire(path, database_.session(), readOnly, false);
        // The path is recorded right after acquiring, so the destructor releases it even when
        // reading the fields throws.
        paths_.append(path);
        DialectTable table;
        table.name = attachment.tableName;
        table.schema = attachment.schema;
        table.fields = TableFile::read(connection_, attachment.schema, attachment.tableName).fields;
        return table;
    }

  private:
    Database& database_;
    Connection& connection_;
    QStringList paths_;
};

TranslatedSql translate(const QString& text, Attached& attached)
{
    try {
        // Lexer and translator errors become SqlError, with the dialect's message after a fixed
        // prefix.
        return translateSql(text, [&](const QString& name) { return attached.resolve(name); });
    } catch (const DialectError& error) {
        throw EngineError(EngineError::SqlError,
                          QStringLiteral("Fehler in der SQL-Anweisung: ") + error.message());
    }
}

QVariant typedParamValue(const QueryParam& param)
{
    // Date, time and date-time parameters hold a double that DateTimeValue turns into a typed
    // value; every other type passes unchanged.
    switch (param.type()) {
    case FieldType::Date:
        return DateTimeValue::toDate(param.value().toDouble());
    case FieldType::Time:
        return DateTimeValue::toTime(param.value().toDouble());
    case FieldType::DateTime:
        return DateTimeValue::toDateTime(param.value().toDouble());
    default:
        return param.value();
    }
}

FieldType typeOfValue(const QVariant& value)
{
    // Only 64-bit integers, doubles and byte arrays map to types of their own; every other value
    // type, a plain int included, counts as text.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// The result's fields: named by their columns (a repeated name gets "_1", "_2", ...), typed as
// the SQL or the table tells, else as a value of the column (sample: one that is not NULL, or an
// invalid one), else as text.
QList<FieldDef> resultFields(const Statement& statement, const TranslatedSql& translated,
                             const std::function<QVariant(int column)>& sample)
{
    QList<FieldDef> defs;
    QSet<QString> names;
    for (int i = 0; i < statement.columnCount(); ++i) {
        FieldDef def;
        def.name = statement.columnName(i);
        // Names compare case-insensitively. Columns id, ID, id become id, ID_1 and id_2: the third
        // name skips _1 because id_1 is already taken.
        for (int n = 1; names.contains(def.name.toLower()); ++n)
            def.name = statement.columnName(i) + QStringLiteral("_%1").arg(n);
        names.insert(def.name.toLower());
        // The type is taken from the translated SQL first, then from the declared column type,
        // then from a sample value, and finally falls back to String.
        if (i < translated.columns.size())
            def.type = translated.columns.at(i).type;
        if (def.type == FieldType::Unknown)
            def.type = FieldTypes::fromDeclaredType(statement.declaredType(i));
        if (def.type == FieldType::Unknown) {
            const QVariant value = sample(i);
            def.type = value.isValid() ? typeOfValue(value) : FieldType::String;
        }
        def.size = 0;
        defs.append(def);
    }
    return defs;
}

} // namespace

// A forward-only query's statement, with the table files it reads attached while it runs.
struct Query::Stream {
    // Members are destroyed in reverse order, so statement goes before attached, and the statement
    // ends before its tables are released.
    std::unique_ptr<Attached> attached;
    std::unique_ptr<Statement> statement;
    QList<FieldDef> fields;
    bool rowWaiting = false; // the first row, stepped to at open, is not handed out yet
    bool ended = false;
};

Query::Query(Database* database)
{
    setDatabase(database);
}

Query::~Query()
{
    leaveDatabase();
}

void Query::clearSql()
{
    sql_.clear();
    sqlChanged();
}

void Query::addSql(const QString& line)
{
    sql_.append(line);
    sqlChanged();
}

void Query::setSql(const QString& text)
{
    sql_ = text.split(QLatin1Char('\n'));
    sqlChanged();
}

void Query::sqlChanged()
{
    // Any open cursor is closed first, since its statement was built from the old text.
    close();
    QStringList names;
    // On a lexer error the function returns before params_ is touched, so the previous parameter
    // list stays.
    try {
        for (const DialectToken& token : tokenizeDialect(sqlText()))
            if (token.kind == DialectTokenKind::Parameter)
                names.append(token.text);
    } catch (const DialectError&) {
        return; // an unfinished text: the parameters follow once it is whole
    }
    QList<QueryParam> params;
    // Names are deduplicated case-insensitively in first-seen order. A name already in params_
    // keeps its QueryParam and its value, and names no longer in the text are dropped. For
    // example, A, b, a gives two parameters, A and b.
    for (const QString& name : std::as_const(names)) {
        bool known = false;
        for (const QueryParam& param : std::as_const(params))
            known = known || param.name().compare(name, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        const QueryParam* previous = findParam(name);
        params.append(previous ? *previous : QueryParam(name));
    }
    params_ = params;
}

QueryParam* Query::findParam(const QString& name)
{
    for (QueryParam& param : params_)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

QueryParam& Query::paramByName(const QString& name)
{
    if (QueryParam* found = findParam(name))
        return *found;
    throw EngineError(EngineError::ParamNotFound, QStringLiteral("Parameter „%1“ nicht gefunden.").arg(name));
}

void Query::bindParams(Statement& statement, const TranslatedSql& translated)
{
    // Positions are 1-based, in the order of translated.params. An entry without a name carries
    // its own value and is bound as it is.
    for (int i = 0; i < translated.params.size(); ++i) {
        const DialectParam& p = translated.params.at(i);
        if (p.name.isEmpty()) {
            statement.bind(i + 1, p.value);
            continue;
        }
        const QueryParam& param = paramByName(p.name);
        // A null parameter binds NULL. An Unknown target binds the parameter's sqlValue. Any other
        // target gets the typed value converted to that field type's stored form.
        if (param.isNull())
            statement.bind(i + 1, QVariant());
        else if (p.target == FieldType::Unknown)
            statement.bind(i + 1, param.sqlValue());
        else
            statement.bind(i + 1, dialectStoredValue(typedParamValue(param), p.target));
    }
}

Connection& Query::connection()
{
    if (!database())
        throw EngineError(EngineError::NotConnected,
                          QStringLiteral("Der Abfrage ist keine Datenbank zugeordnet."));
    return database()->connection();
}

void Query::setForwardOnly(bool forwardOnly)
{
    // The mode decides how the next open reads, so an open cursor is closed first.
    close();
    setForwardOnlyMode(forwardOnly);
}

QList<FieldDef> Query::openCursor()
{
    Connection& db = connection();
    const QStringList statements = splitStatements();
    // Reading requires exactly one statement; an empty text or a script of several is refused.
    if (statements.size() != 1)
        throw EngineError(EngineError::SqlError,
                          QStringLiteral("Eine Abfrage zum Lesen enthält genau eine SELECT-Anweisung."));
    // Created before translating, since translation attaches each table the statement names
    // through it.
    auto attached = std::make_unique<Attached>(*database(), db);
    const TranslatedSql translated = translate(statements.first(), *attached);
    if (translated.kind != DialectStatement::Select)
        throw EngineError(EngineError::SqlError, QStringLiteral("Die Anweisung liefert keine Datenmenge."));
    auto statement = std::make_unique<Statement>(db, translated.sql);
    bindParams(*statement, translated);

    if (isForwardOnly()) {
        auto stream = std::make_unique<Stream>();
        // The first row is read now so its values can type columns for which neither the SQL nor
        // the table gives a type; the first readNextRow hands it out without stepping.
        stream->rowWaiting = statement->step();
        stream->ended = !stream->rowWaiting;
        // The sample refers to the local statement, so the fields must be built before the
        // statement moves into the stream.
        stream->fields = resultFields(*statement, translated, [&](int column) {
            return stream->rowWaiting ? statement->column(column) : QVariant();
        });
        stream->statement = std::move(statement);
        stream->attached = std::move(attached);
        stream_ = std::move(stream);
        return stream_->fields;
    }

    // The whole result is read into memory; the local attached is destroyed after the local
    // statement when the function returns.
    rows_.clear();
    const int columns = statement->columnCount();
    while (statement->step()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = statement->column(i);
        rows_.append(row);
    }
    // A column's sample is its first valid value across all rows, or an invalid QVariant when
    // every row holds NULL there.
    return resultFields(*statement, translated, [this](int column) {
        for (const QVector<QVariant>& row : std::as_const(rows_))
            if (row.at(column).isValid())
                return row.at(column);
        return QVariant();
    });
}

void Query::closeCursor()
{
    rows_.clear();
    stream_.reset(); // the statement ends before its tables are released
}

std::vector<qint64> Query::readKeys()
{
    // Each key is the row's index in rows_, which fetch uses directly.
    std::vector<qint64> keys(static_cast<size_t>(rows_.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = static_cast<qint64>(i);
    return keys;
}

bool Query::fetch(qint64 key, Record& record)
{
    // A key outside 0..rows_.size()-1 reads nothing.
    if (key < 0 || key >= rows_.size())
        return false;
    record.raw = rows_.at(key);
    record.values.resize(record.raw.size());
    for (int i = 0; i < record.raw.size(); ++i)
        record.values[i] = ValueCodec::fromStored(field(i).type(), record.raw.at(i));
    return true;
}

bool Query::readNextRow(Record& record)
{
    Stream& stream = *stream_;
    if (stream.ended)
        return false;
    // Once the end is reached, ended stays set, so later calls return false without stepping
    // again.
    if (!stream.rowWaiting && !stream.statement->step()) {
        stream.ended = true;
        stream.statement->reset(); // ends the read: the tables' lock goes
        return false;
    }
    stream.rowWaiting = false;
    readRecord(*stream.statement, 0, stream.fields, record);
    return true;
}

QStringList Query::splitStatements() const
{
    try {
        return splitDialectStatements(sqlText());
    } catch (const DialectError& error) {
        throw EngineError(EngineError::SqlError,
                          QStringLiteral("Fehler in der SQL-Anweisung: ") + error.message());
    }
}

void Query::execSql()
{
    close();
    rowsAffected_ = 0;
    Connection& db = connection();
    const QStringList statements = splitStatements();
    // A single statement, or a script run inside the caller's transaction, runs without an own
    // BEGIN.
    const bool ownTransaction = statements.size() > 1 && !db.inTransaction();
    Attached attached(*database(), db);
    // Translating attaches the table files, which SQLite refuses inside a transaction.
    QList<TranslatedSql> script;
    for (const QString& text : statements) {
        script.append(translate(text, attached));
        // A new table file is written at once, so the statements after it can name it.
        if (script.last().kind == DialectStatement::CreateTable)
            createTableFile(script.takeLast());
    }
    // requireAllInPlace is called before any statement that is not a SELECT runs.
    if (std::any_of(script.cbegin(), script.cend(), [](const TranslatedSql& translated) {
            return translated.kind != DialectStatement::Select;
        }))
        db.requireAllInPlace();
    if (ownTransaction)
        db.exec(QStringLiteral("BEGIN"));
    try {
        for (const TranslatedSql& translated : std::as_const(script)) {
            Statement statement(db, translated.sql);
            bindParams(statement, translated);
            // Every result row is stepped through, so the statement runs to completion.
            while (statement.step()) {
            }
            // db.changes is summed for statements that change rows, while SELECT, DROP TABLE and
            // CREATE INDEX add nothing. For example, two UPDATEs of 3 and 5 rows give 8.
            if (translated.kind != DialectStatement::Select && translated.kind != DialectStatement::DropTable &&
                translated.kind != DialectStatement::CreateIndex)
                rowsAffected_ += db.changes();
        }
        if (ownTransaction)
            db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (ownTransaction)
            db.rollbackQuietly();
        database()->datasetsChanged(this);
        throw;
    }
    database()->datasetsChanged(this);
}

void Query::createTableFile(const TranslatedSql& create)
{
    const QString path = database()->tableFileName(create.table);
    // When a table with content already exists, IF NOT EXISTS skips it silently; otherwise a
    // General error is thrown.
    if (TableFile::hasContent(path)) {
        if (create.ifNotExists)
            return;
        throw EngineError(EngineError::General,
                          QStringLiteral("Die Tabelle „%1“ ist bereits vorhanden.").arg(create.table));
    }
    // execSql calls this before its own BEGIN, so only a transaction the caller opened can be
    // running here.
    if (connection().inTransaction())
        throw EngineError(EngineError::SqlError,
                          QStringLiteral("Eine Tabelle kann nicht innerhalb einer Transaktion angelegt werden."));
    database()->createTable(create.table, create.tableDef);
}
