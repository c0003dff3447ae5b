// The report engine over generated lists of 1,000 and 10,000 events:
//   Prepare  lay the "FR3_Zeitbuch" template out into prepared pages (one column, group
//            headers, a description under every fourth event);
//   PrepareColumns  the same with the two-column "FR3_Terminplan_C";
//   Pdf      write the prepared pages of the list into a PDF file.
// Rows are made on the fly as the engine pulls them, so nothing but the prepared pages is
// held; the counter "pages" gives their number.
// Run: bench_report [--benchmark_filter=...]
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/report/TemplateLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Generated events, one at a time: a few a week, every fourth with a description.
class GeneratedEvents : public ReportDataSource {
public:
    explicit GeneratedEvents(int count) : count_(count) {}

    bool first() override
    {
        index_ = 0;
        return count_ > 0;
    }
    bool next() override { return ++index_ < count_; }

    QString value(const QString& name) const
    {
        const QDate date = QDate(2000, 1, 3).addDays(index_ * 2);
        if (name == QLatin1String("Zeitbuch.Ereignis"))
            return QStringLiteral("Ereignis %1: Elternabend der Klassen 3a und 3b").arg(index_);
        if (name == QLatin1String("Zeitbuch.Jahr"))
            return QString::number(date.year());
        if (name == QLatin1String("Zeitbuch.Startdatum"))
            return date.toString(QStringLiteral("dd.MM.yyyy"));
        if (name == QLatin1String("Zeitbuch.Datum"))
            return date.toString(QStringLiteral("dd.MM."));
        if (name == QLatin1String("Zeitbuch.Tag"))
            return QStringLiteral("Mo");
        if (name == QLatin1String("Zeitbuch.Zeit"))
            return index_ % 3 ? QStringLiteral("19:00 - 21:00") : QString();
        if (name == QLatin1String("Zeitbuch.Text") && index_ % 4 == 0)
            return QStringLiteral("Die Klassenpflegschaften wählen ihre Vorsitzenden; anschließend stellt "
                                  "die Klassenleitung den Plan des Halbjahres vor.");
        if (name == QLatin1String("Auswahl.Titel"))
            return QStringLiteral("Chronik");
        return {};
    }

private:
    int count_;
    int index_ = 0;
};

ReportTemplate loaded(const char* name)
{
    QString error;
    const auto t = TemplateLoader::fromResource(QString::fromLatin1(name), &error);
    if (!t)
        throw std::runtime_error(error.toStdString());
    return *t;
}

PreparedReport prepare(const ReportTemplate& t, int events)
{
    GeneratedEvents rows(events);
    return ReportEngine::prepare(t, rows, [&rows](const QString& name) { return rows.value(name); });
}

void prepareBench(benchmark::State& state, const char* templateName)
{
    const ReportTemplate t = loaded(templateName);
    int pages = 0;
    for (auto _ : state)
        pages = prepare(t, int(state.range(0))).pageCount();
    state.counters["pages"] = pages;
}

void Prepare(benchmark::State& state) { prepareBench(state, "FR3_Zeitbuch"); }
void PrepareColumns(benchmark::State& state) { prepareBench(state, "FR3_Terminplan_C"); }

void Pdf(benchmark::State& state)
{
    const PreparedReport report = prepare(loaded("FR3_Zeitbuch"), int(state.range(0)));
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        if (!ReportPdfWriter::write(report, dir.filePath(QStringLiteral("liste.pdf")), "Chronik", "Bench", &error))
            state.SkipWithError(error.toStdString().c_str());
    state.counters["pages"] = report.pageCount();
}

BENCHMARK(Prepare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PrepareColumns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
