// The event table engine over generated chronicles of 1,000 and 100,000 events, each
// step beside the same work done directly with SQLite on the same file:
//   OpenFirstScreen  open on ixDatum and read the first 40 rows, every field;
//   FilterSchoolYear the list's period filter of one school year, then the first screen;
//   SortKategorie    switch the order to ixKategorie, then the first screen;
//   JumpLast         from the first screen to the last one;
//   PostEdit         save one edited event;
//   WalkAll          open on ixDatum and read every row, every stored field's value;
//   WalkCalc         the same with the event table's calculated fields;
//   BulkInsert       10,000 new events in one transaction;
//   SortTitleWalk    switch the order to ixEreignis and read every row;
//   FilterCategory   a category prefix filter (no index narrows it), then the first screen.
// Engine_* and Direct_* of the same step and size pair up; scripts/bench.sh prints the ratios,
// engine / direct. DirectKeys_* also reads the whole ordered list of row ids, which the engine
// keeps so that the record count, the record number and jumps cost nothing: the least its design
// can do. Like the engine, the direct side opens its connection once per benchmark, not per run.
// No target: the ratios only report what the engine's cursor, cache and German order cost beside
// bare SQLite, for comparing one build with another.
// Run: bench_dataset [--benchmark_filter=...]
#include "ChronicleGenerator.h"

#include "database/EventRules.h"
#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/ValueCodec.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kScreenRows = 40;
const QString kTable = QLatin1String(EventTable::FileName);

// A folder with a generated chronicle of `events` events, made once per size.
struct Chronicle {
    explicit Chronicle(int events) : generator(events)
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        ChronicleGenerator::writeChronicle(dir.path(), events);
        database.setDirectory(dir.path());
        database.connect();
    }
    QString file() const { return database.tableFileName(kTable); }

    ChronicleGenerator generator;
    QTemporaryDir dir;
    Session session{QStringLiteral("Bench")};
    Database database{&session, QStringLiteral("Bench")};
};

Chronicle& chronicle(const benchmark::State& state)
{
    static QMap<int, std::shared_ptr<Chronicle>> made;
    const int events = static_cast<int>(state.range(0));
    if (!made.contains(events))
        made.insert(events, std::make_shared<Chronicle>(events));
    return *made[events];
}

// The list's filter text of the school year that starts on 1 August of `year`.
QString schoolYearFilter(int year)
{
    return QStringLiteral("(TStart>='%1-08-01') AND (TStart<'%2-08-01')").arg(year).arg(year + 1);
}

// Its bounds as SQLite compares them: a date-time against a date compares with midnight.
QStringList schoolYearBounds(int year)
{
    return {QStringLiteral("%1-08-01 00:00:00").arg(year), QStringLiteral("%1-08-01 00:00:00").arg(year + 1)};
}

// --- the engine

std::unique_ptr<Table> openTable(Chronicle& c, const char* index)
{
    auto table = std::make_unique<Table>(&c.database);
    table->setTableName(kTable);
    table->setIndexName(QLatin1String(index));
    table->open();
    EventTable::applyDisplaySettings(*table);
    return table;
}

// What a list does to paint one screen from `first` on: every shown cell's text.
void readScreen(const Table& table, int first)
{
    const QList<Field*> fields = table.fields();
    const int end = std::min(table.recordCount(), first + kScreenRows);
    for (int row = first; row < end; ++row)
        for (const Field* field : fields)
            benchmark::DoNotOptimize(table.displayTextAt(row, *field));
}

// --- SQLite itself, on the same file with the same German collation

class Direct {
  public:
    explicit Direct(const QString& file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            !registerDialectFunctions(db_))
            throw std::runtime_error("cannot open the chronicle");
        sqlite3_busy_timeout(db_, 5000);
        for (const FieldDef& field : EventTable::definition().fields)
            types_.append(field.type);
    }
    ~Direct() { sqlite3_close_v2(db_); }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

    // Every stored column of up to one screen of rows as shown; the values bound as texts.
    void readScreen(const QString& tail, const QStringList& values = {}) const
    {
        const QByteArray sql = (QStringLiteral("SELECT %1 FROM zeitbuch ").arg(columns()) + tail).toUtf8();
        sqlite3_stmt* statement = prepare(sql);
        bindTexts(statement, values);
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                benchmark::DoNotOptimize(shownText(statement, i));
        sqlite3_finalize(statement);
    }

    // The ordered row ids of every row, as the engine keeps them for its record count and jumps.
    qint64 readKeys(const QString& tail, const QStringList& values = {}) const
    {
        sqlite3_stmt* statement = prepare((QStringLiteral("SELECT rowid FROM zeitbuch ") + tail).toUtf8());
        bindTexts(statement, values);
        qint64 sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            sum += sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return sum;
    }

    void updateEvent(qint64 rowid, bool mark, const QString& description) const
    {
        sqlite3_stmt* statement = prepare("UPDATE zeitbuch SET M=?, Bemerkung=? WHERE rowid=?");
        sqlite3_bind_int(statement, 1, mark ? 1 : 0);
        bindText(statement, 2, description);
        sqlite3_bind_int64(statement, 3, rowid);
        if (sqlite3_step(statement) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
    }

    qint64 middleRowid() const
    {
        sqlite3_stmt* statement = prepare("SELECT rowid FROM zeitbuch ORDER BY TStart, rowid LIMIT 1 OFFSET "
                                          "(SELECT count(*) / 2 FROM zeitbuch)");
        sqlite3_step(statement);
        const qint64 rowid = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return rowid;
    }

    // Every row in the order of tail, every stored column as the value a program works with:
    // texts as QString, Booleans as bool, dates and times as TDateTime, as the engine hands them
    // out. calc: also the event table's calculated display texts.
    qint64 walk(const QString& tail, bool calc = false) const
    {
        sqlite3_stmt* statement =
            prepare((QStringLiteral("SELECT %1 FROM zeitbuch ").arg(columns()) + tail).toUtf8());
        const int count = sqlite3_column_count(statement);
        const int start = static_cast<int>(types_.indexOf(FieldType::DateTime)); // TStart
        const int end = static_cast<int>(types_.indexOf(FieldType::Date, 4));   // Enddatum
        qint64 rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < count; ++i)
                benchmark::DoNotOptimize(value(statement, i, types_.at(i)));
            if (calc) {
                benchmark::DoNotOptimize(calculated(statement, start, true));
                benchmark::DoNotOptimize(calculated(statement, end, false));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // Inserts the rows (stored values in column order) in a transaction left open for rollback().
    void insertAll(const QList<QVariantList>& rows) const
    {
        QStringList marks;
        for (int i = 0; i < types_.size(); ++i)
            marks.append(QStringLiteral("?"));
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = prepare(
            QStringLiteral("INSERT INTO zeitbuch (%1) VALUES (%2)").arg(columns(), marks.join(QLatin1Char(',')))
                .toUtf8());
        for (const QVariantList& row : rows) {
            for (int i = 0; i < row.size(); ++i) {
                const QVariant& v = row.at(i);
                if (!v.isValid())
                    sqlite3_bind_null(statement, i + 1);
                else if (v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(statement, i + 1, v.toLongLong());
                else
                    bindText(statement, i + 1, v.toString());
            }
            if (sqlite3_step(statement) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db_));
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    void rollback() const { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

  private:
    // A column as the list shows it, the German way: dates "dd.mm.yyyy", times "hh:mm".
    QString shownText(sqlite3_stmt* statement, int column) const
    {
        if (sqlite3_column_type(statement, column) == SQLITE_NULL)
            return {};
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        const auto german = [](const char* date) {
            const char shown[] = {date[8], date[9], '.',     date[5], date[6],
                                  '.',     date[0], date[1], date[2], date[3]};
            return QString::fromLatin1(shown, 10);
        };
        switch (types_.at(column)) {
        case FieldType::Boolean:
            return sqlite3_column_int(statement, column) ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Date:
            return size == 10 ? german(text) : QString();
        case FieldType::Time:
            return QString::fromLatin1(text, std::min(size, 5));
        case FieldType::DateTime:
            return size == 19 ? german(text) + QString::fromLatin1(text + 10, 9) : QString();
        default:
            return QString::fromUtf8(text, size);
        }
    }

    static QVariant value(sqlite3_stmt* statement, int column, FieldType type)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            if (type == FieldType::Boolean)
                return sqlite3_column_int64(statement, column) != 0;
            return QVariant(qint64(sqlite3_column_int64(statement, column)));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            const int size = sqlite3_column_bytes(statement, column);
            if (FieldTypes::isDateTime(type))
                return dateTime(text, size);
            return QString::fromUtf8(text, size);
        }
        default:
            return {};
        }
    }

    // 'yyyy-mm-dd', 'hh:mm:ss' or 'yyyy-mm-dd hh:mm:ss' as days since 30.12.1899.
    static double dateTime(const char* text, int size)
    {
        const auto number = [text](int at, int digits) {
            int value = 0;
            for (int i = at; i < at + digits; ++i)
                value = value * 10 + (text[i] - '0');
            return value;
        };
        const auto seconds = [&number](int at) {
            return (number(at, 2) * 3600 + number(at + 3, 2) * 60 + number(at + 6, 2)) / 86400.0;
        };
        if (size == 8)
            return seconds(0);
        static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
        const double days = double(QDate(number(0, 4), number(5, 2), number(8, 2)).toJulianDay() - epoch);
        return size == 19 ? days + seconds(11) : days;
    }

    // The weekday "Mo".."So", "dd.mm.yyyy", "hh:mm" (empty at midnight) and the week of a stored
    // 'yyyy-mm-dd[ hh:mm:ss]' text, as a hand-written program would compute them.
    static QString calculated(sqlite3_stmt* statement, int column, bool full)
    {
        static const char* const days[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
        if (sqlite3_column_bytes(statement, column) < 10)
            return {};
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const QDate date = QDate::fromString(QString::fromLatin1(text, 10), Qt::ISODate);
        QString result = QString::fromLatin1(days[date.dayOfWeek() - 1]);
        if (!full)
            return result;
        const char shown[] = {text[8], text[9], '.', text[5], text[6], '.', text[0], text[1], text[2], text[3]};
        result += QString::fromLatin1(shown, 10);
        if (sqlite3_column_bytes(statement, column) == 19 && std::strncmp(text + 11, "00:00", 5) != 0)
            result += QString::fromLatin1(text + 11, 5);
        return result + QString::number(date.weekNumber());
    }

    static QString columns()
    {
        QStringList names;
        for (const FieldDef& field : EventTable::definition().fields)
            names.append(QLatin1Char('"') + field.name + QLatin1Char('"'));
        return names.join(QStringLiteral(", "));
    }
    sqlite3_stmt* prepare(const QByteArray& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }
    static void bindText(sqlite3_stmt* statement, int position, const QString& value)
    {
        const QByteArray text = value.toUtf8();
        sqlite3_bind_text(statement, position, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    static void bindTexts(sqlite3_stmt* statement, const QStringList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            bindText(statement, i + 1, values.at(i));
    }

    sqlite3* db_ = nullptr;
    QList<FieldType> types_;
};

const QString kOrderDatum = QStringLiteral("ORDER BY TStart, rowid");
const QString kOrderKategorie = QStringLiteral("ORDER BY Kategorie COLLATE zb_german, TStart, rowid");
const QString kByDatum = kOrderDatum + QStringLiteral(" LIMIT 40");
const QString kByKategorie = kOrderKategorie + QStringLiteral(" LIMIT 40");
const QString kLastByDatum = QStringLiteral("ORDER BY TStart DESC, rowid DESC LIMIT 40");

// --- open and first screen

void Engine_OpenFirstScreen(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    for (auto _ : state) {
        const std::unique_ptr<Table> table = openTable(c, "ixDatum");
        readScreen(*table, 0);
    }
}

void Direct_OpenFirstScreen(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state)
        direct.readScreen(kByDatum);
}

// The same with the whole ordered key list read as well: the least the engine's design needs.
void DirectKeys_OpenFirstScreen(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct.readKeys(kOrderDatum));
        direct.readScreen(kByDatum);
    }
}

// --- period filter of one school year (alternating between two, so each applies anew)

void Engine_FilterSchoolYear(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const std::unique_ptr<Table> table = openTable(c, "ixDatum");
    const int year = c.generator.middleSchoolYear();
    int turn = 0;
    for (auto _ : state) {
        table->setFilter(schoolYearFilter(year + turn));
        table->setFiltered(true);
        table->first();
        readScreen(*table, 0);
        turn = 1 - turn;
    }
}

void Direct_FilterSchoolYear(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    const int year = c.generator.middleSchoolYear();
    int turn = 0;
    for (auto _ : state) {
        direct.readScreen(QStringLiteral("WHERE TStart>=? AND TStart<? ") + kByDatum,
                          schoolYearBounds(year + turn));
        turn = 1 - turn;
    }
}

void DirectKeys_FilterSchoolYear(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    const int year = c.generator.middleSchoolYear();
    const QString where = QStringLiteral("WHERE TStart>=? AND TStart<? ");
    int turn = 0;
    for (auto _ : state) {
        const QStringList period = schoolYearBounds(year + turn);
        benchmark::DoNotOptimize(direct.readKeys(where + kOrderDatum, period));
        direct.readScreen(where + kByDatum, period);
        turn = 1 - turn;
    }
}

// --- re-sort by category

// Each run switches the order from ixDatum to index and then does the work; back outside the timing.
template <typename Work> void sortedBy(benchmark::State& state, const char* index, Work work)
{
    Chronicle& c = chronicle(state);
    const std::unique_ptr<Table> table = openTable(c, "ixDatum");
    for (auto _ : state) {
        table->setIndexName(QLatin1String(index));
        work(*table);
        state.PauseTiming();
        table->setIndexName(QStringLiteral("ixDatum"));
        state.ResumeTiming();
    }
}

void Engine_SortKategorie(benchmark::State& state)
{
    sortedBy(state, "ixKategorie", [](Table& table) { readScreen(table, 0); });
}

void Direct_SortKategorie(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state)
        direct.readScreen(kByKategorie);
}

void DirectKeys_SortKategorie(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct.readKeys(kOrderKategorie));
        direct.readScreen(kByKategorie);
    }
}

// --- jump from the first screen to the last (rows not read before)

void Engine_JumpLast(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const std::unique_ptr<Table> table = openTable(c, "ixDatum");
    for (auto _ : state) {
        state.PauseTiming();
        c.database.datasetsChanged(); // the rows read are forgotten
        table->first();
        readScreen(*table, 0);
        state.ResumeTiming();
        table->last();
        readScreen(*table, table->recordCount() - kScreenRows);
    }
}

void Direct_JumpLast(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state)
        direct.readScreen(kLastByDatum);
}

// --- save one edited event (the mark and the long description)

QString editedDescription(bool mark)
{
    return mark ? QStringLiteral("Raum geändert: Die Veranstaltung findet in der Aula statt.")
                : QStringLiteral("Termin bestätigt, Hausmeister informiert.");
}

void Engine_PostEdit(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const std::unique_ptr<Table> table = openTable(c, "ixDatum");
    table->setRecNo(table->recordCount() / 2);
    bool mark = false;
    for (auto _ : state) {
        mark = !mark;
        table->edit();
        table->fieldByName(QStringLiteral("M")).setAsBoolean(mark);
        table->fieldByName(QStringLiteral("Bemerkung")).setAsString(editedDescription(mark));
        table->post();
    }
}

void Direct_PostEdit(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    const qint64 rowid = direct.middleRowid();
    bool mark = false;
    for (auto _ : state) {
        mark = !mark;
        direct.updateEvent(rowid, mark, editedDescription(mark));
    }
}

// --- scrolling through the list by screens (engine only)

void Engine_ScrollScreens(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const std::unique_ptr<Table> table = openTable(c, "ixEreignis");
    for (auto _ : state) {
        if (table->moveBy(kScreenRows) < kScreenRows)
            table->first();
        readScreen(*table, table->recNo() - 1);
    }
}

// --- whole-table walks, as reports, exports and the calendar read the table

// Every row in the current order, every field's value (calculated fields included).
qint64 walk(Table& table)
{
    const QList<Field*> fields = table.fields();
    qint64 rows = 0;
    for (table.first(); !table.eof(); table.next()) {
        for (const Field* field : fields)
            benchmark::DoNotOptimize(field->value());
        ++rows;
    }
    return rows;
}

void Engine_WalkAll(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    for (auto _ : state) {
        const std::unique_ptr<Table> table = openTable(c, "ixDatum");
        benchmark::DoNotOptimize(walk(*table));
    }
}

void Direct_WalkAll(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state)
        benchmark::DoNotOptimize(direct.walk(kOrderDatum));
}

void Engine_WalkCalc(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    TQXZeitbuch settings;
    EventRules rules(settings);
    for (auto _ : state) {
        Table table(&c.database);
        table.setTableName(kTable);
        table.setIndexName(QStringLiteral("ixDatum"));
        rules.bind(table);
        table.open();
        rules.bindFields(table);
        benchmark::DoNotOptimize(walk(table));
    }
}

void Direct_WalkCalc(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state)
        benchmark::DoNotOptimize(direct.walk(kOrderDatum, true));
}

// --- 10,000 new events in one transaction (rolled back after each run)

constexpr int kBulkEvents = 10000;

QList<ChronicleEvent> bulkEvents()
{
    ChronicleGenerator generator(kBulkEvents, ChronicleGenerator::DefaultSeed + 1);
    QList<ChronicleEvent> events;
    for (int i = 0; i < kBulkEvents; ++i)
        events.append(generator.next());
    return events;
}

void Engine_BulkInsert(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const QList<ChronicleEvent> events = bulkEvents();
    const std::unique_ptr<Table> table = openTable(c, "ixDatum");
    const auto setDate = [&table](const char* name, TDateTime value) {
        if (value != 0)
            table->fieldByName(QLatin1String(name)).setAsDateTime(value);
    };
    for (auto _ : state) {
        c.database.startTransaction();
        for (const ChronicleEvent& event : events) {
            table->append();
            table->fieldByName(QStringLiteral("ID")).setAsString(event.id);
            table->fieldByName(QStringLiteral("M")).setAsBoolean(event.mark);
            table->fieldByName(QStringLiteral("Ereignis")).setAsString(event.title);
            setDate("Startdatum", event.startDate);
            setDate("Startzeit", event.startTime);
            setDate("Enddatum", event.endDate);
            setDate("Endzeit", event.endTime);
            table->fieldByName(QStringLiteral("TStart")).setAsDateTime(event.startDate + event.startTime);
            table->fieldByName(QStringLiteral("TEnde")).setAsDateTime(event.endDate + event.endTime);
            table->fieldByName(QStringLiteral("Kategorie")).setAsString(event.category);
            table->fieldByName(QStringLiteral("Ort")).setAsString(event.place);
            table->fieldByName(QStringLiteral("Bemerkung")).setAsString(event.description);
            table->fieldByName(QStringLiteral("Text")).setAsString(event.text);
            table->fieldByName(QStringLiteral("Internet")).setAsBoolean(event.internet);
            table->fieldByName(QStringLiteral("Schulnet")).setAsBoolean(false);
            table->post();
        }
        state.PauseTiming();
        c.database.rollback();
        table->refresh();
        state.ResumeTiming();
    }
}

// The stored values of the events in column order; dates and times as their stored texts.
QList<QVariantList> storedRows(const QList<ChronicleEvent>& events)
{
    QList<QVariantList> rows;
    for (const ChronicleEvent& event : events) {
        const QVariant none;
        const auto stored = [](FieldType type, TDateTime value) {
            return value != 0 ? ValueCodec::toStored(type, value) : QVariant();
        };
        rows.append({event.id, qint64(event.mark), event.title, stored(FieldType::Date, event.startDate),
                     stored(FieldType::Time, event.startTime), stored(FieldType::Date, event.endDate),
                     stored(FieldType::Time, event.endTime),
                     stored(FieldType::DateTime, event.startDate + event.startTime),
                     stored(FieldType::DateTime, event.endDate + event.endTime), event.category, event.place,
                     none, event.description.isEmpty() ? none : QVariant(event.description),
                     event.text.isEmpty() ? none : QVariant(event.text), none, none, qint64(event.internet),
                     qint64(0)});
    }
    return rows;
}

// The events' dates are turned into their stored texts within the timing, as the engine does.
void Direct_BulkInsert(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const QList<ChronicleEvent> events = bulkEvents();
    const Direct direct(c.file());
    for (auto _ : state) {
        direct.insertAll(storedRows(events));
        state.PauseTiming();
        direct.rollback();
        state.ResumeTiming();
    }
}

// --- re-sort by title and read every row

void Engine_SortTitleWalk(benchmark::State& state)
{
    sortedBy(state, "ixEreignis", [](Table& table) { benchmark::DoNotOptimize(walk(table)); });
}

void Direct_SortTitleWalk(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            direct.walk(QStringLiteral("ORDER BY Ereignis COLLATE zb_german, TStart, rowid")));
}

// --- a category prefix filter that no index narrows (alternating between two categories)

const char* const kCategories[] = {"Feste", "Fahrten"};

void Engine_FilterCategory(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const std::unique_ptr<Table> table = openTable(c, "ixDatum");
    int turn = 0;
    for (auto _ : state) {
        table->setFilter(QStringLiteral("Kategorie='%1*'").arg(QLatin1String(kCategories[turn])));
        table->setFiltered(true);
        table->first();
        readScreen(*table, 0);
        turn = 1 - turn;
    }
}

void Direct_FilterCategory(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    int turn = 0;
    for (auto _ : state) {
        direct.readScreen(QStringLiteral("WHERE instr(Kategorie, ?) = 1 ") + kByDatum,
                          {QLatin1String(kCategories[turn])});
        turn = 1 - turn;
    }
}

// The key list by a scan and a sort (NOT INDEXED): SQLite's own plan walks ixDatum and looks up
// every row, several times slower when no index narrows the filter.
void DirectKeys_FilterCategory(benchmark::State& state)
{
    Chronicle& c = chronicle(state);
    const Direct direct(c.file());
    const QString where = QStringLiteral("WHERE instr(Kategorie, ?) = 1 ");
    int turn = 0;
    for (auto _ : state) {
        const QStringList category{QLatin1String(kCategories[turn])};
        benchmark::DoNotOptimize(direct.readKeys(QStringLiteral("NOT INDEXED ") + where + kOrderDatum, category));
        direct.readScreen(where + kByDatum, category);
        turn = 1 - turn;
    }
}

} // namespace

#define ZB_SIZES(function) BENCHMARK(function)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)

ZB_SIZES(Engine_OpenFirstScreen);
ZB_SIZES(Direct_OpenFirstScreen);
ZB_SIZES(DirectKeys_OpenFirstScreen);
ZB_SIZES(Engine_FilterSchoolYear);
ZB_SIZES(Direct_FilterSchoolYear);
ZB_SIZES(DirectKeys_FilterSchoolYear);
ZB_SIZES(Engine_SortKategorie);
ZB_SIZES(Direct_SortKategorie);
ZB_SIZES(DirectKeys_SortKategorie);
ZB_SIZES(Engine_JumpLast);
ZB_SIZES(Direct_JumpLast);
ZB_SIZES(Engine_PostEdit);
ZB_SIZES(Direct_PostEdit);
ZB_SIZES(Engine_WalkAll);
ZB_SIZES(Direct_WalkAll);
ZB_SIZES(Engine_WalkCalc);
ZB_SIZES(Direct_WalkCalc);
ZB_SIZES(Engine_BulkInsert);
ZB_SIZES(Direct_BulkInsert);
ZB_SIZES(Engine_SortTitleWalk);
ZB_SIZES(Direct_SortTitleWalk);
ZB_SIZES(Engine_FilterCategory);
ZB_SIZES(Direct_FilterCategory);
ZB_SIZES(DirectKeys_FilterCategory);
BENCHMARK(Engine_ScrollScreens)->Arg(100000)->Unit(benchmark::kMicrosecond);

namespace {

// The value of --benchmark_repetitions among the arguments, or "1".
QByteArray repetitions(int argc, char** argv)
{
    const QByteArray flag = "--benchmark_repetitions=";
    QByteArray value = "1";
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith(flag))
            value = QByteArray(argv[i]).mid(flag.size());
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("== Event table engine (Engine_*) vs SQLite on the same file (Direct_*; DirectKeys_* with the "
                "ordered key list), 1,000 and 100,000 events, %s repetition(s) of as many iterations as "
                "Google Benchmark needs\n",
                repetitions(argc, argv).constData());
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
