// The report engine over generated lists of 1,000 and 10,000 events:
//   Prepare  lay the "FR3_Zeitbuch" template out into prepared pages (one column, group
//            headers, a description under every fourth event);
//   PrepareColumns  the same with the two-column "FR3_Terminplan_C";
//   Pdf      write the prepared pages of the list into a PDF file.
// Rows are made on the fly as the engine pulls them, so nothing but the prepared pages is
// held; the counter "pages" gives their number. These three have no reference and no target:
// they only report, for comparing one build with another.
//   formA    (a run of its own) "Zeitbuch - Form A" to PDF: the print query over a generated
//            chronicle of 10,000 events read forward-only, the report variables, the pages
//            waiting for the page count in a file of the temporary folder; beside it, in turns,
//            Qt's QTextDocument printing the same rows as an HTML table into a PDF that is synced
//            as ours is (left out with "report"), and the peak memory (VmHWM) of the first
//            report run, which comes before QTextDocument runs.
// Run: bench_report [--benchmark_filter=...]   or   bench_report formA [events] [report]
#include "ChronicleGenerator.h"
#include "FormA.h"
#include "Interleaved.h"
#include "Missed.h"
#include "PdfPages.h"
#include "ProcessStatus.h"
#include "SyncedOutput.h"

#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/report/TemplateLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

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

// --- "Zeitbuch - Form A" beside QTextDocument

constexpr double kLimitMiB = 200;


// The same rows as the list prints them: a heading a year, day, date, event, time, description.
QString htmlTable(Query& query)
{
    QString html = QStringLiteral("<html><body style=\"font-family:Arial\"><h2>Chronik</h2><table width=\"100%\">");
    QString year;
    for (query.first(); !query.eof(); query.next()) {
        if (const QString y = FormA::value(query, "Zeitbuch.Jahr"); y != year) {
            year = y;
            html += QStringLiteral("<tr><td colspan=\"4\"><h3>%1</h3></td></tr>").arg(year);
        }
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td><b>%3</b></td><td align=\"right\">%4</td></tr>")
                    .arg(FormA::value(query, "Zeitbuch.Tag"), FormA::value(query, "Zeitbuch.Datum").toHtmlEscaped(),
                         FormA::value(query, "Zeitbuch.Ereignis").toHtmlEscaped(), FormA::value(query, "Zeitbuch.Zeit"));
        if (const QString text = FormA::value(query, "Zeitbuch.Text"); !text.isEmpty())
            html += QStringLiteral("<tr><td></td><td colspan=\"3\">%1</td></tr>").arg(text.toHtmlEscaped());
    }
    return html + QStringLiteral("</table></body></html>");
}

int benchFormA(const QString& program, int events, bool withDocument)
{
    QTemporaryDir dir;
    // Written by a child process, so its memory does not count.
    if (QProcess::execute(program, {QStringLiteral("--write-chronicle"), dir.path(), QString::number(events)}) != 0) {
        printFailed("\"Zeitbuch - Form A\": writing the chronicle");
        return exitStatus(false, false);
    }
    Session session(QStringLiteral("Bench"));
    Database database(&session, QStringLiteral("Bench"));
    database.setDirectory(dir.path());
    database.connect();
    Query query(&database);
    const ReportTemplate t = loaded("FR3_Zeitbuch");
    const QString reportFile = dir.filePath(QStringLiteral("Liste.pdf"));
    const QString documentFile = dir.filePath(QStringLiteral("Dokument.pdf"));
    QString error;
    const double startMiB = statusMiB("VmHWM");
    double peakMiB = -1;
    const auto report = [&] {
        const bool written = FormA::writePdf(t, query, reportFile, &error);
        if (peakMiB < 0) // the first run comes before QTextDocument has run at all
            peakMiB = statusMiB("VmHWM");
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return written;
    };
    const auto document = [&] {
        FormA::openQuery(query);
        QTextDocument html;
        html.setHtml(htmlTable(query));
        {
            QPdfWriter writer(documentFile);
            writer.setPageSize(QPageSize(QPageSize::A4));
            html.print(&writer);
        }
        query.close();
        return SyncedOutput::file(documentFile);
    };
    Interleaved times;
    const bool ran = withDocument ? times.run(3, report, document) : times.run(3, {Interleaved::timed(report)});
    if (!ran) {
        printFailed("\"Zeitbuch - Form A\" to PDF");
        return exitStatus(false, false);
    }
    const double reportMs = times.oursMedian() * 1000;
    const double documentMs = times.referenceMedian() * 1000;
    const int pages = pdfPages(reportFile);
    const int documentPages = withDocument ? pdfPages(documentFile) : 0;

    std::printf("== \"Zeitbuch - Form A\", %d events to PDF (median of 3%s, ms)\n", events,
                withDocument ? ", in turns with QTextDocument" : "");
    std::printf("%-28s %8s %10s\n", "", "pages", "ms");
    std::printf("%-28s %8d %10.1f\n", "report (query, layout, PDF)", pages, reportMs);
    const bool ratioMet = !withDocument || reportMs <= documentMs;
    if (withDocument) {
        std::printf("%-28s %8d %10.1f\n", "QTextDocument HTML, synced", documentPages, documentMs);
        std::printf("ratio report / QTextDocument: %.2f (target: at most 1)%s\n", reportMs / documentMs,
                    missedMark(ratioMet));
    }
    const bool memoryMet = peakMiB < kLimitMiB;
    std::printf("peak memory VmHWM: %.1f MiB before, %.1f MiB after the first report run (limit %.0f MiB)%s\n",
                startMiB, peakMiB, kLimitMiB, missedMark(memoryMet));
    if (withDocument)
        times.printRuns({"report", "QTextDocument"});
    return exitStatus(true, ratioMet && memoryMet);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--write-chronicle")) {
        ChronicleGenerator::writeChronicle(args.at(2), args.at(3).toInt());
        return 0;
    }
    if (args.value(1) == QLatin1String("formA"))
        return benchFormA(app.applicationFilePath(), args.size() > 2 ? args.at(2).toInt() : 10000,
                          args.value(3) != QLatin1String("report"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
