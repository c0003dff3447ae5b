#include "platform/dataset/Table.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/KeyPositions.h"
#include "platform/dataset/NeighbourSearch.h"
#include "platform/dataset/QueryPlan.h"
#include "platform/dataset/RecordReader.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/DialectTranslator.h"
#include "platform/dataset/RowOrder.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/ValueCodec.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr const char* kLastRowIdKey = "lastRowId"; // the highest row id ever given
constexpr int kShortBatch = 40;  // a screen of a list
constexpr int kLongBatch = 64;   // a walk
constexpr int kReserveRowIds = 64; // the most row ids raised ahead in a transaction

QString q(const QString& identifier)
{
    return Connection::quoted(identifier);
}

// "?2,?3,..." from a number on.
QString numberedPlaceholders(int first, int count)
{
    QStringList marks;
    for (int i = first; i < first + count; ++i)
        marks.append(QStringLiteral("?%1").arg(i));
    return marks.join(QLatin1Char(','));
}

// The first parameter, then the row's values.
void bindRow(Statement& statement, const QVariant& first, const QVariantList& values)
{
    statement.bind(1, first);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 2, values.at(i));
}

// Whether SQLite might take the text for a number: nothing but spaces, digits, points, exponents
// and signs where a number has them. A date ("2024-06-01") or time is never taken so.
bool mayReadAsNumber(QStringView text)
{
    QChar previous = u' ';
    for (const QChar ch : text) {
        const bool sign = ch == u'+' || ch == u'-';
        if (!(ch.isSpace() || ch.isDigit() || ch == u'.' || ch == u'e' || ch == u'E' ||
              (sign && (previous.isSpace() || previous == u'e' || previous == u'E'))))
            return false;
        previous = ch;
    }
    return true;
}

// Whether SQLite keeps a value of a field as it is bound, so that a read gives back the same:
// a text in a column without text affinity becomes a number when it reads as one, NaN becomes
// NULL. Blobs and fields of unknown type are not foreseen.
bool keptAsBound(FieldType type, const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::LongLong:
        return type != FieldType::Blob && type != FieldType::Unknown;
    case QMetaType::Double:
        return type == FieldType::Float && std::isfinite(stored.toDouble());
    case QMetaType::QString: {
        if (type == FieldType::Blob || type == FieldType::Unknown)
            return false;
        const QString& text = *static_cast<const QString*>(stored.constData());
        if (!QStringView(text).isValidUtf16())
            return false; // written as UTF-8 with replacement characters
        return type == FieldType::String || !mayReadAsNumber(text); // VARCHAR: text affinity
    }
    default:
        return false;
    }
}

QString placeholders(int count)
{
    QString marks = QStringLiteral("?");
    for (int i = 1; i < count; ++i)
        marks += QStringLiteral(",?");
    return marks;
}

// Whether an index narrows the filter: otherwise scanning the table and sorting the
// rows is far faster than walking an index in order and reading every row it names.
bool indexNarrows(Connection& connection, const QString& table, const QString& where,
                  const QVariantList& params)
{
    return QueryPlan::of(connection, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(table, where), params)
        .searches;
}

// At least as many as the rows of the table, from its lowest and highest row id: two seeks,
// where a count reads every page. 0 when the ids spread too far for that to tell anything.
size_t rowsAtMost(Connection& connection, const QString& table)
{
    constexpr qint64 kMostReserved = qint64(1) << 24;
    Statement range(connection, QStringLiteral("SELECT (SELECT max(rowid) FROM %1) - (SELECT min(rowid) FROM %1) + 1")
                                    .arg(table));
    if (!range.step() || range.columnType(0) != SQLITE_INTEGER)
        return 0; // empty, or beyond what an integer holds
    const qint64 rows = range.columnInt64(0);
    return rows > 0 && rows <= kMostReserved ? static_cast<size_t>(rows) : 0;
}

} // namespace

struct Table::Cursor {
    Connection* connection = nullptr;
    QString path;
    QString table; // "schema"."table"
    QString schema;
    QString sqlName;
    TableDef def;
    bool readOnly = false;
    QString columns; // every stored column, quoted, in table order
    bool keyIsRowId = false; // an INTEGER primary key: the row id is the user's own key

    const IndexDef* index = nullptr; // nullptr: row id order
    QString orderBy;
    QString keyColumns; // the index's key columns with their collations, then rowid
    QStringList keyTerms; // the index's key columns with their collations
    bool germanKey = false; // a key column compares the German way
    std::unique_ptr<RowOrder> order;
    QString where;
    QVariantList whereParams;
    QString from; // the table, NOT INDEXED when no index narrows the filter
    std::vector<int> keyFields; // the fields of the index's key columns
    std::optional<bool> startsInOrder; // see readsInOrder()
    std::optional<bool> resumesInOrder;

    std::unique_ptr<Statement> fetch;
    // The walks in the list's order, from its start and after a row; `walk` is the one last
    // used, left open after the row with the key walkLast while a walk may read on.
    std::unique_ptr<Statement> walkFromStart;
    std::unique_ptr<Statement> walkAfter;
    Statement* walk = nullptr;
    qint64 walkLast = -1;
    std::unique_ptr<Statement> sortKey;
    std::unique_ptr<Statement> inFilter;
    std::unique_ptr<Statement> insert; // a new row with the first row id raiseLastRowId gave
    std::unique_ptr<Statement> raiseLastRowId;
    std::unique_ptr<Statement> insertReserved; // a new row with a row id given before
    // Row ids nextRowId..lastReserved, raised in the table's properties by this cursor in the
    // transaction that is still open while the connection's transactionsEnded is reservedIn.
    qint64 nextRowId = 0;
    qint64 lastReserved = -1;
    quint64 reservedIn = 0;
    int reserveSize = 1;
    std::unique_ptr<NeighbourSearch> beside; // for placing saved rows
    // The stored columns of the row last written, as a read gives them back; writtenRowKey -1
    // when not known so.
    qint64 writtenRowKey = -1;
    QVector<QVariant> writtenRow;
    QList<bool> writtenChanged;
    bool hasTriggers = false; // they may change what is written
    int rowIdField = -1;      // the INTEGER primary key field, when keyIsRowId
    // The sort values of the row last written, as SQLite keeps them: placing it needs no read.
    qint64 writtenKey = -1;
    QVector<QVariant> writtenSortValues;
    KeyPositions positions; // of the list's keys, for placing saved rows and found ones
    std::unique_ptr<Statement> search; // the last locate's, kept for the next one alike

    QVector<QVariant> sortValues(qint64 key, bool* found = nullptr)
    {
        QVector<QVariant> values;
        if (!sortKey) {
            if (found)
                *found = true;
            return values;
        }
        sortKey->reset();
        sortKey->bind(1, key);
        const bool there = sortKey->step();
        if (there)
            for (int i = 0; i < sortKey->columnCount(); ++i)
                values.append(sortKey->column(i));
        sortKey->reset();
        if (found)
            *found = there;
        return values;
    }

    bool read(qint64 key, Record& record)
    {
        fetch->reset();
        fetch->bind(1, key);
        const bool there = fetch->step();
        if (there)
            readRecord(*fetch, 0, def.fields, record);
        fetch->reset();
        return there;
    }

    // Whether the open walk has just read the row with the key.
    bool readsOnAfter(qint64 key) const { return walk && walk->pending() && walkLast == key; }

    void endWalk()
    {
        if (walk)
            walk->reset();
        walk = nullptr;
    }

    // The statement of a walk from the list's start or after a row, reset.
    Statement& startWalk(bool after)
    {
        endWalk();
        std::unique_ptr<Statement>& statement = after ? walkAfter : walkFromStart;
        if (!statement)
            statement = std::make_unique<Statement>(*connection, orderedSql(after));
        walk = statement.get();
        connection->holdReader(*walk);
        return *walk;
    }

    // The rows of the list from its start, or after a row (its key values and rowid bound), in
    // the list's order.
    QString orderedSql(bool after) const
    {
        QStringList conditions;
        if (after)
            conditions.append(QStringLiteral("(%1) %2 (%3)")
                                  .arg(keyColumns,
                                       index && index->descending ? QStringLiteral("<") : QStringLiteral(">"),
                                       placeholders(static_cast<int>(keyFields.size()) + 1)));
        if (!where.isEmpty())
            conditions.append(where);
        QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(columns, from);
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        return sql + QStringLiteral(" ORDER BY %1").arg(orderBy);
    }

    // Whether SQLite reads such batches walking the order's index, never sorting: that would
    // cost a pass over all rows for every batch. After a row only without a filter, whose own
    // bounds on the first key column could take the place of the seek, and not in a German
    // order: SQLite cannot seek with a row value over a collated column.
    bool readsInOrder(bool after)
    {
        std::optional<bool>& known = after ? resumesInOrder : startsInOrder;
        if (after && (!where.isEmpty() || germanKey))
            known = false;
        if (!known) {
            const QueryPlan plan = QueryPlan::of(*connection, orderedSql(after));
            known = (plan.searches || !after) && !plan.sorts;
        }
        return *known;
    }

    // Keeps the stored columns of a row just written. changed: the fields written (empty: all);
    // the others hold what was read.
    void noteRow(qint64 key, QVector<QVariant> row, QList<bool> changed = {})
    {
        writtenRowKey = hasTriggers ? -1 : key;
        writtenRow = std::move(row);
        writtenChanged = std::move(changed);
    }

    // Whether a read would give back the row last written as it was bound.
    bool writtenAsRead() const
    {
        if (rowIdField >= 0 && !writtenRow.at(rowIdField).isValid())
            return false; // SQLite gives that one
        for (int i = 0; i < def.fields.size(); ++i)
            if ((writtenChanged.isEmpty() || writtenChanged.at(i)) &&
                !keptAsBound(def.fields.at(i).type, writtenRow.at(i)))
                return false;
        return true;
    }

    // Keeps the sort values of a row just written from its stored values, where SQLite keeps
    // them as bound: a text that reads as a number may become one in a numeric column.
    void noteWritten(qint64 key, const QVariantList& stored)
    {
        writtenKey = -1;
        writtenSortValues.clear();
        for (const int field : keyFields) {
            const QVariant value = field < 0 ? QVariant() : stored.value(field);
            if (value.typeId() == QMetaType::QString && !FieldTypes::isDateTime(def.fields.at(field).type)) {
                bool number = false;
                value.toString().trimmed().toDouble(&number);
                if (number)
                    return;
            }
            writtenSortValues.append(value);
        }
        writtenKey = key;
    }

    // "WHERE rowid=? AND "a" IS ? AND ..." with the values as read.
    const QString& sameRowCondition()
    {
        if (sameRow.isEmpty()) {
            sameRow = QStringLiteral(" WHERE rowid=?");
            for (const FieldDef& field : def.fields)
                sameRow += QStringLiteral(" AND %1 IS ?").arg(q(field.name));
        }
        return sameRow;
    }
    QString sameRow;
};

Table::Table(Database* database)
{
    setDatabase(database);
}

Table::~Table()
{
    leaveDatabase();
}

void Table::setTableName(const QString& name)
{
    if (name == tableName_)
        return;
    close();
    tableName_ = name;
}

QString Table::fileName() const
{
    return database() ? database()->tableFileName(tableName_) : QString();
}

bool Table::exists() const
{
    return database() && !tableName_.trimmed().isEmpty() && QFileInfo::exists(fileName());
}

void Table::setExclusive(bool exclusive)
{
    if (isActive())
        throw EngineError(EngineError::General, QStringLiteral("Die Tabelle ist bereits geöffnet."));
    exclusive_ = exclusive;
}

void Table::setReadOnly(bool readOnly)
{
    if (isActive())
        throw EngineError(EngineError::General, QStringLiteral("Die Tabelle ist bereits geöffnet."));
    readOnlyWanted_ = readOnly;
}

bool Table::isReadOnly() const
{
    return cursor_ ? cursor_->readOnly : readOnlyWanted_;
}

bool Table::canModify() const
{
    return isActive() && cursor_ && !cursor_->readOnly;
}

void Table::requireWritable() const
{
    if (!canModify())
        throw EngineError(
            EngineError::ReadOnly,
            QStringLiteral("Die Tabelle „%1“ ist schreibgeschützt.").arg(TableFile::tableNameOf(fileName())));
    // Inside a transaction the check waits for its commit (Database::commit): a stat or three per
    // row would cost an import more than its rows on a network share.
    if (!cursor_->connection->inTransaction())
        cursor_->connection->requireInPlace(cursor_->path);
}

// --- order and filter

void Table::setIndexName(const QString& name)
{
    if (!isActive()) {
        indexName_ = name;
        return;
    }
    reapplyWith(indexName_, name);
}

QStringList Table::indexFieldNames() const
{
    if (cursor_)
        return cursor_->index ? cursor_->index->fields : QStringList();
    return {};
}

void Table::setFilter(const QString& filterText)
{
    if (!isActive() || !filtered_) {
        filter_ = filterText;
        return;
    }
    reapplyWith(filter_, filterText);
}

void Table::setFiltered(bool filtered)
{
    if (filtered == filtered_)
        return;
    if (!isActive()) {
        filtered_ = filtered;
        return;
    }
    reapplyWith(filtered_, filtered);
}

template <typename T> void Table::reapplyWith(T& setting, const T& value)
{
    checkBrowseMode();
    const T previous = setting;
    setting = value;
    try {
        applyOrderAndFilter();
    } catch (...) {
        setting = previous;
        applyOrderAndFilter();
        throw;
    }
    resetList();
}

void Table::applyOrderAndFilter()
{
    Cursor& c = *cursor_;
    const IndexDef* chosen = nullptr;
    for (const IndexDef& index : c.def.indexes) {
        if (indexName_.isEmpty() ? index.primary : index.name.compare(indexName_, Qt::CaseInsensitive) == 0) {
            chosen = &index;
            break;
        }
    }
    if (!chosen && !indexName_.isEmpty())
        throw EngineError(EngineError::General,
                          QStringLiteral("Der Index „%1“ der Tabelle „%2“ wurde nicht gefunden.")
                              .arg(indexName_, c.sqlName));

    QString where;
    QVariantList params;
    if (filtered_ && !filter_.trimmed().isEmpty()) {
        DialectTable table;
        table.name = c.sqlName;
        table.schema = c.schema;
        table.fields = c.def.fields;
        try {
            const TranslatedSql translated = translateFilter(filter_, table);
            where = translated.sql;
            for (const DialectParam& param : translated.params) {
                if (!param.name.isEmpty())
                    throw EngineError(
                        EngineError::SqlError,
                        QStringLiteral("Ein Filter kann keinen Parameter „:%1“ enthalten.").arg(param.name));
                params.append(param.value);
            }
        } catch (const DialectError& error) {
            throw EngineError(EngineError::SqlError, QStringLiteral("Fehler im Filter: ") + error.message());
        }
    }

    QStringList terms;
    QVector<bool> german;
    QStringList keyColumns;
    QStringList collated;
    const bool descending = chosen && chosen->descending;
    if (chosen) {
        for (const QString& name : chosen->fields) {
            const FieldDef* field = c.def.findField(name);
            const bool text = field && FieldTypes::isText(field->type) && !chosen->primary;
            QString term = q(field ? field->name : name);
            keyColumns.append(term);
            if (text)
                term += QStringLiteral(" COLLATE ") + QString::fromLatin1(kDialectGermanCollation);
            collated.append(term);
            if (descending)
                term += QStringLiteral(" DESC");
            terms.append(term);
            german.append(text);
        }
    }
    terms.append(descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    collated.append(QStringLiteral("rowid"));

    c.keyFields.clear();
    if (chosen)
        for (const QString& name : chosen->fields) {
            const FieldDef* field = c.def.findField(name);
            c.keyFields.push_back(field ? static_cast<int>(field - c.def.fields.constData()) : -1);
        }
    c.startsInOrder.reset();
    c.resumesInOrder.reset();
    c.endWalk();
    c.walkFromStart.reset();
    c.walkAfter.reset();
    c.index = chosen;
    c.orderBy = terms.join(QStringLiteral(", "));
    c.keyColumns = collated.join(QStringLiteral(", "));
    c.keyTerms = collated.mid(0, collated.size() - 1);
    c.germanKey = german.contains(true);
    c.order = std::make_unique<RowOrder>(german, descending);
    c.where = where;
    c.whereParams = params;
    c.from = c.table;
    if (!where.isEmpty() && !indexNarrows(*c.connection, c.table, where, params))
        c.from += QStringLiteral(" NOT INDEXED");
    c.sortKey.reset();
    c.inFilter.reset();
    c.beside.reset();
    c.writtenKey = -1;
    if (!keyColumns.isEmpty())
        c.sortKey = std::make_unique<Statement>(*c.connection,
                                                QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                                    .arg(keyColumns.join(QStringLiteral(", ")), c.table));
    if (!where.isEmpty())
        c.inFilter = std::make_unique<Statement>(
            *c.connection, QStringLiteral("SELECT 1 FROM %1 WHERE rowid=? AND %2").arg(c.table, where));
}

// --- the cursor

QList<FieldDef> Table::openCursor()
{
    if (!database())
        throw EngineError(EngineError::NotConnected,
                          QStringLiteral("Der Tabelle ist keine Datenbank zugeordnet."));
    if (tableName_.trimmed().isEmpty())
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Der Tabelle ist kein Tabellenname zugeordnet."));
    Connection& connection = database()->connection();
    const QString path = fileName();
    const bool readOnly = readOnlyWanted_ || (QFileInfo::exists(path) && !Database::writableFile(path));
    const Connection::Attachment& attachment =
        connection.acquire(path, database()->session(), readOnly, exclusive_);
    auto cursor = std::make_unique<Cursor>();
    cursor->connection = &connection;
    cursor->path = attachment.path;
    cursor->sqlName = attachment.tableName;
    cursor->schema = attachment.schema;
    cursor->table = q(attachment.schema) + QLatin1Char('.') + q(attachment.tableName);
    cursor->readOnly = readOnly || attachment.readOnly;
    try {
        cursor->def = TableFile::read(connection, attachment.schema, attachment.tableName);
        QStringList names;
        for (const FieldDef& field : cursor->def.fields)
            names.append(q(field.name));
        cursor->columns = names.join(QStringLiteral(", "));
        for (const IndexDef& index : cursor->def.indexes)
            if (index.primary && index.fields.size() == 1)
                if (const FieldDef* field = cursor->def.findField(index.fields.first()))
                    if (field->type == FieldType::Integer) {
                        cursor->keyIsRowId = true;
                        cursor->rowIdField = static_cast<int>(field - cursor->def.fields.constData());
                    }
        Statement triggers(connection, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='trigger'")
                                           .arg(q(attachment.schema)));
        cursor->hasTriggers = triggers.step();
        cursor->fetch = std::make_unique<Statement>(
            connection, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(cursor->columns, cursor->table));
        cursor_ = std::move(cursor);
        applyOrderAndFilter();
    } catch (...) {
        cursor.reset();
        cursor_.reset();
        connection.release(path);
        throw;
    }
    return cursor_->def.fields;
}

void Table::closeCursor()
{
    if (!cursor_)
        return;
    const QString path = cursor_->path;
    Connection* connection = cursor_->connection;
    cursor_.reset(); // statements end before the file is detached
    if (database() && database()->isConnected())
        connection->release(path);
}

std::vector<qint64> Table::readKeys()
{
    Cursor& c = *cursor_;
    c.positions.clear();
    c.endWalk();
    QString sql = QStringLiteral("SELECT rowid FROM ") + c.from;
    if (!c.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.where;
    sql += QStringLiteral(" ORDER BY ") + c.orderBy;
    Statement statement(*c.connection, sql);
    statement.bindAll(c.whereParams);
    std::vector<qint64> keys;
    if (c.where.isEmpty())
        keys.reserve(rowsAtMost(*c.connection, c.table)); // growing the list would copy it again and again
    while (statement.step())
        keys.push_back(statement.columnInt64(0));
    return keys;
}

bool Table::fetch(qint64 key, Record& record)
{
    return cursor_->read(key, record);
}

void Table::fetchMany(const std::vector<qint64>& keys, std::vector<Record>& records, const BatchStart& start)
{
    const size_t read = keys.size() > 1 ? readInOrder(keys, records, start) : 0;
    if (read < keys.size())
        fetchByKeys(keys, records, read);
}

size_t Table::readInOrder(const std::vector<qint64>& keys, std::vector<Record>& records, const BatchStart& start)
{
    Cursor& c = *cursor_;
    if (start.listStart || !c.readsOnAfter(start.previousKey)) {
        QVariantList values;
        if (!start.listStart) {
            if (!start.previous)
                return 0;
            for (const int field : c.keyFields) {
                const QVariant value = field < 0 ? QVariant() : start.previous->raw.value(field);
                if (!value.isValid())
                    return 0; // NULL compares as unknown in a row value
                values.append(value);
            }
            values.append(start.previousKey);
        }
        if (!c.readsInOrder(!start.listStart))
            return 0;
        c.startWalk(!start.listStart).bindAll(values + c.whereParams);
    }
    Statement& statement = *c.walk;
    // A row that another connection added, removed or moved ends the walk; the rest is
    // read by key.
    size_t read = 0;
    while (read < keys.size() && statement.step() && statement.columnInt64(0) == keys[read]) {
        readRecord(statement, 1, c.def.fields, records[read]);
        ++read;
    }
    if (read < keys.size() || keys.back() == this->keys().back())
        c.endWalk();
    else
        c.walkLast = keys.back();
    return read;
}

void Table::fetchByKeys(const std::vector<qint64>& keys, std::vector<Record>& records, size_t from)
{
    Cursor& c = *cursor_;
    if (keys.size() - from == 1) {
        records[from].missing = !fetch(keys[from], records[from]);
        return;
    }
    // Rows come back in row id order: their places, sorted by key, find each one.
    std::vector<std::pair<qint64, size_t>> places;
    places.reserve(keys.size() - from);
    for (size_t i = from; i < keys.size(); ++i) {
        places.push_back({keys[i], i});
        records[i].missing = true;
    }
    std::sort(places.begin(), places.end());
    // One statement, one read transaction, for a batch of rows; unbound places stay NULL.
    for (size_t first = from; first < keys.size();) {
        const int batch = keys.size() - first <= kShortBatch ? kShortBatch : kLongBatch;
        Statement& statement = c.connection->cached(
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                .arg(c.columns, c.table, placeholders(batch)));
        const size_t end = std::min(keys.size(), first + static_cast<size_t>(batch));
        for (size_t i = first; i < end; ++i)
            statement.bind(static_cast<int>(i - first) + 1, keys[i]);
        while (statement.step()) {
            const qint64 key = statement.columnInt64(0);
            const auto at = std::lower_bound(places.begin(), places.end(), std::make_pair(key, size_t(0)));
            if (at == places.end() || at->first != key)
                continue;
            readRecord(statement, 1, c.def.fields, records[at->second]);
        }
        statement.reset();
        first = end;
    }
}

void Table::prepareInsert(int columns)
{
    Cursor& c = *cursor_;
    if (c.keyIsRowId) {
        c.insert = std::make_unique<Statement>(*c.connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                                  .arg(c.table, c.columns, placeholders(columns)));
        return;
    }
    const QString props = q(c.schema) + QLatin1Char('.') + QLatin1String(TableFile::kPropertiesTable);
    const QString last = QStringLiteral("(SELECT CAST(value AS INTEGER) FROM %1 WHERE key='%2')")
                             .arg(props, QLatin1String(kLastRowIdKey));
    // Raises the highest id given by ?1 ids; the row takes the first of them.
    c.raiseLastRowId = std::make_unique<Statement>(
        *c.connection, QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) SELECT '%2', "
                                      "max(ifnull((SELECT max(rowid) FROM %3), 0), ifnull(%4, 0)) + ?1")
                           .arg(props, QLatin1String(kLastRowIdKey), c.table, last));
    c.insert = std::make_unique<Statement>(
        *c.connection, QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3 - ?1 + 1, %4)")
                           .arg(c.table, c.columns, last, numberedPlaceholders(2, columns)));
    // A reserved id is taken only while no row has a higher one (a row added by SQL could);
    // otherwise SQLite gives the row the next id after the highest.
    c.insertReserved = std::make_unique<Statement>(
        *c.connection, QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (CASE WHEN ?1 > "
                                      "ifnull((SELECT max(rowid) FROM %1), 0) THEN ?1 END, %3)")
                           .arg(c.table, c.columns, numberedPlaceholders(2, columns)));
}

qint64 Table::insertRow(const Record& record)
{
    requireWritable();
    Cursor& c = *cursor_;
    Connection& connection = *c.connection;
    c.writtenRowKey = -1;
    QVariantList values;
    values.reserve(c.def.fields.size());
    for (int i = 0; i < c.def.fields.size(); ++i)
        values.append(ValueCodec::toStored(c.def.fields.at(i).type, record.values.value(i)));
    if (!c.insert)
        prepareInsert(static_cast<int>(values.size()));
    if (c.keyIsRowId) { // an INTEGER primary key is the row id itself
        c.insert->bindAll(values);
        c.insert->step();
        c.insert->reset();
    } else if (!insertWithReservedId(values)) {
        insertWithNewId(values);
    }
    c.noteWritten(connection.lastInsertRowId(), values);
    c.noteRow(connection.lastInsertRowId(), std::move(values));
    return connection.lastInsertRowId();
}

// A row id is never given twice, not even after the newest row was deleted: a list that
// another user still shows would otherwise show and change a different event under it.
// The highest id given is kept with the table's properties and raised before the row is
// written, so a failed insert leaves a gap at most. Outside a transaction both are one.
// Inside one, ids are raised ahead in growing blocks, so that most rows need no second write;
// the ids a block has left when the transaction ends stay a gap.
void Table::insertWithNewId(const QVariantList& values)
{
    Cursor& c = *cursor_;
    Connection& connection = *c.connection;
    const bool own = !connection.inTransaction();
    if (c.reservedIn != connection.transactionsEnded())
        c.reserveSize = 1;
    const int block = own ? 1 : c.reserveSize;
    if (own)
        connection.exec(QStringLiteral("SAVEPOINT zb_insert"));
    try {
        c.raiseLastRowId->bind(1, block);
        c.raiseLastRowId->step();
        c.raiseLastRowId->reset();
        bindRow(*c.insert, block, values);
        c.insert->step();
        c.insert->reset();
        if (own)
            connection.exec(QStringLiteral("RELEASE zb_insert"));
    } catch (...) {
        c.lastReserved = -1;
        if (own)
            connection.rollbackQuietly(QStringLiteral("zb_insert"));
        throw;
    }
    c.nextRowId = connection.lastInsertRowId() + 1;
    c.lastReserved = connection.lastInsertRowId() + block - 1;
    c.reservedIn = connection.transactionsEnded();
    c.reserveSize = std::min(c.reserveSize * 2, kReserveRowIds);
}

bool Table::insertWithReservedId(const QVariantList& values)
{
    Cursor& c = *cursor_;
    Connection& connection = *c.connection;
    if (c.nextRowId > c.lastReserved || c.reservedIn != connection.transactionsEnded() ||
        !connection.inTransaction())
        return false;
    bindRow(*c.insertReserved, c.nextRowId, values);
    c.insertReserved->step();
    c.insertReserved->reset();
    if (connection.lastInsertRowId() == c.nextRowId) {
        ++c.nextRowId;
        return true;
    }
    // A higher row id came by SQL: the block is given up, the id the row took is kept.
    c.lastReserved = -1;
    c.raiseLastRowId->bind(1, 0);
    c.raiseLastRowId->step();
    c.raiseLastRowId->reset();
    return true;
}

void Table::updateRow(qint64 key, const Record& original, const Record& changed)
{
    requireWritable();
    Cursor& c = *cursor_;
    QStringList assignments;
    QVariantList values;
    QVector<QVariant> row = original.raw;
    QList<bool> written(c.def.fields.size(), false);
    for (int i = 0; i < c.def.fields.size(); ++i) {
        if (changed.values.value(i) == original.values.value(i))
            continue;
        assignments.append(q(c.def.fields.at(i).name) + QStringLiteral("=?"));
        values.append(ValueCodec::toStored(c.def.fields.at(i).type, changed.values.value(i)));
        row[i] = values.last();
        written[i] = true;
    }
    c.writtenRowKey = -1;
    if (assignments.isEmpty()) {
        checkRowUnchanged(key, original);
        c.noteRow(key, std::move(row), std::move(written));
        return;
    }
    values.append(key);
    for (int i = 0; i < c.def.fields.size(); ++i)
        values.append(original.raw.value(i));
    Statement& update = c.connection->cached(
        QStringLiteral("UPDATE %1 SET %2").arg(c.table, assignments.join(QStringLiteral(", "))) +
        c.sameRowCondition());
    update.bindAll(values);
    update.step();
    update.reset();
    if (c.connection->changes() == 0)
        checkRowUnchanged(key, original); // throws: the row is gone or holds other values
    c.noteRow(key, std::move(row), std::move(written));
}

bool Table::writtenRow(qint64 key, Record& record)
{
    Cursor& c = *cursor_;
    if (c.writtenRowKey != key || !c.writtenAsRead())
        return false;
    c.writtenRowKey = -1;
    recordFromStored(c.writtenRow, c.def.fields, record);
    return true;
}

void Table::deleteRow(qint64 key, const Record& original)
{
    requireWritable();
    Cursor& c = *cursor_;
    QVariantList values{key};
    for (int i = 0; i < c.def.fields.size(); ++i)
        values.append(original.raw.value(i));
    Statement& remove =
        c.connection->cached(QStringLiteral("DELETE FROM %1").arg(c.table) + c.sameRowCondition());
    remove.bindAll(values);
    remove.step();
    remove.reset();
    if (c.connection->changes() == 0) {
        checkRowUnchanged(key, original);
        throw EngineError(
            EngineError::RecordChanged,
            QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert oder gelöscht."));
    }
}

void Table::checkRowUnchanged(qint64 key, const Record& original)
{
    Record now;
    if (cursor_->read(key, now) && now.raw == original.raw)
        return;
    invalidateCache();
    throw EngineError(
        EngineError::RecordChanged,
        QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert oder gelöscht."));
}

// The list's keys with the saved row's own one passed over, read in place.
struct Table::OtherKeys {
    const std::vector<qint64>& all;
    int self = -1; // where the saved row's key stands in all; -1: not there

    int size() const { return static_cast<int>(all.size()) - (self >= 0 ? 1 : 0); }
    qint64 operator[](int at) const { return all[static_cast<size_t>(self >= 0 && at >= self ? at + 1 : at)]; }
    // The place among the others of the key at a place of all (never self).
    int placeOf(int inAll) const { return self >= 0 && inAll > self ? inAll - 1 : inAll; }
};

int Table::placeOf(qint64 key, const std::vector<qint64>& keys, int self, int hint)
{
    const int place = placeIn(key, OtherKeys{keys, self}, hint);
    if (place != self) // a row saved where it stood moves no other: the places known stay right
        cursor_->positions.placed(key, place);
    return place;
}

int Table::placeIn(qint64 key, const OtherKeys& keys, int hint)
{
    Cursor& c = *cursor_;
    if (c.inFilter) {
        c.inFilter->reset();
        c.inFilter->bind(1, key);
        for (int i = 0; i < c.whereParams.size(); ++i)
            c.inFilter->bind(i + 2, c.whereParams.at(i));
        const bool inside = c.inFilter->step();
        c.inFilter->reset();
        if (!inside)
            return -1;
    }
    bool found = true;
    const QVector<QVariant> probe = c.writtenKey == key ? c.writtenSortValues : c.sortValues(key, &found);
    c.writtenKey = -1;
    if (!found)
        return -1;
    if (const int place = placeBetweenNeighbours(key, probe, keys, hint); place >= 0)
        return place;
    auto before = [&](int at) { // keys[at] sorts before the probe
        return c.order->compare(c.sortValues(keys[at]), keys[at], probe, key) < 0;
    };
    const int count = keys.size();
    if (hint >= 0 && hint <= count && (hint == 0 || before(hint - 1)) && (hint == count || !before(hint)))
        return hint;
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (before(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int Table::placeBetweenNeighbours(qint64 key, const QVector<QVariant>& sortValues, const OtherKeys& keys,
                                  int hint)
{
    Cursor& c = *cursor_;
    if (!c.index) // row id order: the saved key itself is where the others' first higher one is
        return static_cast<int>(std::lower_bound(keys.all.begin(), keys.all.end(), key) - keys.all.begin());
    // Rows with NULL keys compare as unknown: they are left to the search by values.
    for (const QVariant& value : sortValues)
        if (!value.isValid())
            return -1;
    if (!c.beside)
        c.beside = std::make_unique<NeighbourSearch>(*c.connection, c.table, c.keyTerms, c.index->descending,
                                                     c.where, c.whereParams);
    if (!c.beside->seeks())
        return -1;
    const auto [previous, next] = c.beside->find(sortValues, key);
    const int count = keys.size();
    int place = 0;
    if (previous >= 0 && hint > 0 && hint <= count && keys[hint - 1] == previous) {
        place = hint;
    } else if (previous >= 0) {
        const int at = c.positions.find(keys.all, previous);
        if (at < 0)
            return -1;
        place = keys.placeOf(at) + 1;
    }
    return (place == count ? next < 0 : keys[place] == next) ? place : -1;
}

int Table::locateRow(const QStringList& names, const QVariantList& values, LocateOptions options)
{
    Cursor& c = *cursor_;
    QStringList conditions;
    QVariantList params = c.whereParams;
    if (!c.where.isEmpty())
        conditions.append(c.where);
    for (int i = 0; i < names.size(); ++i) {
        const Field& field = fieldByName(names.at(i));
        if (field.isCalculated())
            return Dataset::locateRow(names, values, options);
        const QVariant want = field.convert(values.at(i));
        const QString column = q(field.name());
        if (!want.isValid()) {
            conditions.append(column + QStringLiteral(" IS NULL"));
            continue;
        }
        if (!FieldTypes::isText(field.type())) {
            conditions.append(column + QStringLiteral("=?"));
            params.append(ValueCodec::toStored(field.type(), want));
            continue;
        }
        const QString text = want.toString();
        QString left = column;
        QString right = QStringLiteral("?");
        if (options.caseInsensitive) {
            left = QStringLiteral("zb_lower(%1)").arg(left);
            right = QStringLiteral("zb_lower(?)");
        }
        if (options.partialKey)
            left = QStringLiteral("substr(%1, 1, %2)").arg(left).arg(text.toUcs4().size());
        conditions.append(left + QLatin1Char('=') + right);
        params.append(text);
    }
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                            .arg(c.table, conditions.join(QStringLiteral(" AND ")), c.orderBy);
    if (!c.search || c.search->sql() != sql)
        c.search = std::make_unique<Statement>(*c.connection, sql);
    Statement& search = *c.search;
    search.reset();
    search.bindAll(params);
    const bool found = search.step();
    const qint64 key = found ? search.columnInt64(0) : -1;
    search.reset(); // no read stays open
    return found ? c.positions.find(keys(), key) : -1;
}

bool Table::findKey(const QVariantList& values)
{
    requireActive();
    const QStringList fields = indexFieldNames();
    if (values.isEmpty() || values.size() > fields.size())
        throw EngineError(EngineError::General,
                          QStringLiteral("Die Suchwerte passen nicht zum Index „%1“.").arg(indexName_));
    return locate(fields.mid(0, values.size()).join(QLatin1Char(';')), values);
}

TableDef Table::tableDef() const
{
    return cursor_ ? cursor_->def : TableDef();
}

const TableProperties& Table::properties() const
{
    static const TableProperties none;
    return cursor_ ? cursor_->def.properties : none;
}
