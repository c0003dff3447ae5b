// The event table engine over a generated chronicle: open and first screen,
// filter by period, re-sort, scroll, save. Run: bench_dataset [--benchmark_filter=...]
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kScreenRows = 40;

TableDef eventDef()
{
    TableDef def;
    def.fields = {
        {"ID", FieldType::String, 40, false},       {"M", FieldType::Boolean, 0, false},
        {"Ereignis", FieldType::String, 150, true}, {"Startdatum", FieldType::Date, 0, false},
        {"Startzeit", FieldType::Time, 0, false},   {"Enddatum", FieldType::Date, 0, false},
        {"Endzeit", FieldType::Time, 0, false},     {"TStart", FieldType::DateTime, 0, false},
        {"TEnde", FieldType::DateTime, 0, false},   {"Kategorie", FieldType::String, 80, false},
        {"Ort", FieldType::String, 40, false},      {"Bereich", FieldType::Integer, 0, false},
        {"Bemerkung", FieldType::Memo, 0, false},   {"Text", FieldType::Memo, 0, false},
        {"Alarm", FieldType::Boolean, 0, false},    {"AlarmTime", FieldType::DateTime, 0, false},
        {"Internet", FieldType::Boolean, 0, false}, {"Schulnet", FieldType::Boolean, 0, false},
    };
    def.indexes = {
        {"", {"ID"}, true, true, false},
        {"ixDatum", {"TStart"}, false, false, false},
        {"ixEreignis", {"Ereignis", "TStart"}, false, false, false},
        {"ixOrt", {"Ort", "TStart"}, false, false, false},
        {"ixKategorie", {"Kategorie", "TStart"}, false, false, false},
    };
    return def;
}

// A folder with a chronicle of `events` events, made once per size.
class Chronicle {
  public:
    explicit Chronicle(int events)
    {
        database.setDirectory(dir.path());
        database.createTable("zeitbuch", eventDef());
        database.connect();
        Table table(&database);
        table.setTableName("zeitbuch.dat");
        table.setIndexName("ixDatum");
        table.open();
        static const char* const titles[] = {
            "Elternabend", "Öffentliche Probe", "Sportfest",    "Ausflug",      "Zeugnisse",
            "Übungstag",   "Konferenz",         "Adventsfeier", "Projektwoche", "Abitur"};
        static const char* const places[] = {"Aula", "Turnhalle", "Klasse 4a", "Hof", "Ämterhaus", ""};
        static const char* const categories[] = {"Feste", "Feste:Sommer", "Sport", "Unterricht",
                                                 "Konferenzen"};
        const QDate start(1990, 1, 1);
        database.startTransaction();
        table.disableControls();
        for (int i = 0; i < events; ++i) {
            const TDateTime day = DateTimeValue::fromDate(start.addDays(i / 8));
            const TDateTime time = (i % 8) * 0.1;
            table.append();
            table.fieldByName("ID").setAsString(QStringLiteral("{%1}").arg(i, 36, 10, QLatin1Char('0')));
            table.fieldByName("Ereignis")
                .setAsString(QStringLiteral("%1 %2").arg(QString::fromUtf8(titles[i % 10])).arg(i));
            table.fieldByName("Startdatum").setAsDateTime(day);
            table.fieldByName("Startzeit").setAsDateTime(time);
            table.fieldByName("TStart").setAsDateTime(day + time);
            table.fieldByName("TEnde").setAsDateTime(0);
            table.fieldByName("Ort").setAsString(QString::fromUtf8(places[i % 6]));
            table.fieldByName("Kategorie").setAsString(QString::fromUtf8(categories[i % 5]));
            table.fieldByName("Text").setAsString(
                QStringLiteral("Kurzbeschreibung des Ereignisses Nummer %1").arg(i));
            table.fieldByName("M").setAsBoolean(i % 7 == 0);
            table.fieldByName("Internet").setAsBoolean(i % 3 == 0);
            table.post();
        }
        table.enableControls();
        database.commit();
    }

    QTemporaryDir dir;
    Session session{"Session_1"};
    Database database{&session, "Data"};
};

Chronicle& chronicle(int events)
{
    static QMap<int, std::shared_ptr<Chronicle>> made;
    if (!made.contains(events))
        made.insert(events, std::make_shared<Chronicle>(events));
    return *made[events];
}

// What a list does to paint one screen: every shown cell's text.
void readScreen(Table& table)
{
    const int first = std::max(0, table.recNo() - kScreenRows);
    for (int row = first; row < std::min(table.recordCount(), first + kScreenRows); ++row)
        for (Field* field : table.fields())
            benchmark::DoNotOptimize(table.displayTextAt(row, *field));
}

void BM_OpenAtLastEventAndPaint(benchmark::State& state)
{
    Chronicle& c = chronicle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Table table(&c.database);
        table.setTableName("zeitbuch.dat");
        table.setIndexName("ixDatum");
        table.open();
        table.last();
        readScreen(table);
    }
}

void BM_FilterPeriodAndPaint(benchmark::State& state)
{
    Chronicle& c = chronicle(static_cast<int>(state.range(0)));
    Table table(&c.database);
    table.setTableName("zeitbuch.dat");
    table.setIndexName("ixDatum");
    table.open();
    bool other = false;
    for (auto _ : state) {
        table.setFilter(other ? "(TStart>='1995-02-28') AND (TStart<='1995-04-01')"
                              : "(TStart>='1991-12-31') AND (TStart<='2030-01-01') AND (Kategorie='Feste*')");
        table.setFiltered(true);
        table.first();
        readScreen(table);
        other = !other;
    }
}

void BM_ResortAndPaint(benchmark::State& state)
{
    Chronicle& c = chronicle(static_cast<int>(state.range(0)));
    Table table(&c.database);
    table.setTableName("zeitbuch.dat");
    table.open();
    static const char* const orders[] = {"ixEreignis", "ixOrt", "ixKategorie", "ixDatum"};
    int next = 0;
    for (auto _ : state) {
        table.setIndexName(orders[next++ % 4]);
        readScreen(table);
    }
}

void BM_ScrollScreens(benchmark::State& state)
{
    Chronicle& c = chronicle(static_cast<int>(state.range(0)));
    Table table(&c.database);
    table.setTableName("zeitbuch.dat");
    table.setIndexName("ixEreignis");
    table.open();
    for (auto _ : state) {
        if (table.moveBy(kScreenRows) < kScreenRows)
            table.first();
        readScreen(table);
    }
}

void BM_EditAndSave(benchmark::State& state)
{
    Chronicle& c = chronicle(static_cast<int>(state.range(0)));
    Table table(&c.database);
    table.setTableName("zeitbuch.dat");
    table.setIndexName("ixEreignis");
    table.open();
    table.setRecNo(table.recordCount() / 2);
    bool mark = false;
    for (auto _ : state) {
        table.edit();
        table.fieldByName("M").setAsBoolean(mark = !mark);
        table.post();
    }
}

} // namespace

BENCHMARK(BM_OpenAtLastEventAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPeriodAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollScreens)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditAndSave)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
