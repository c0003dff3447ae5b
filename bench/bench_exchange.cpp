// The exchange files over a chronicle of 100,000 events, in one run, beside the sqlite3
// command-line shell dumping the same table as JSON (sqlite3 -json, to a file):
//   export XML      DBExportXML of every event
//   export SQLite   DBExportSQLite of every event (the homepage calendar's file)
//   import XML      DBImportXMLFile of that XML file into an empty second database
//   re-import XML   the same file into that database again: every event is updated
// and each step's peak memory (ru_maxrss of the process).
// Targets: the XML export within 1.5x of sqlite3 -json; the import under 10x of the export.
// Every step of it runs as a whole process of this program, timed from its start to its end, beside
// sqlite3 as a whole process whose output is synced within its time (the file, then its folder), as
// ours is; every step and the reference run in turns.
// Run: bench_exchange [events]   (median of 3 runs each, ms)
//
// bench_exchange onedate [events...] imports XML files of 10,000 and 100,000 generated events (or
// the counts given) into an empty database, once with every event on one start date and once
// with each on a date of its own, the two in turns, and prints the ratio of the two.
// Target: the events on one date take at most 1.5x the time of those on distinct dates.
//
// bench_exchange peak [events] imports an XML file of 100,000 generated events (or the count
// given) into an empty database once and prints the time and the process's peak memory (VmHWM)
// before and after; the file is written first, by a writer that holds one event at a time.
#include "BenchProgram.h"
#include "ChildRun.h"
#include "ChronicleGenerator.h"
#include "ExchangeSteps.h"
#include "Interleaved.h"
#include "Missed.h"
#include "ProcessStatus.h"

#include "database/EventTable.h"
#include "database/EventXmlWriter.h"
#include "database/TdmData.h"
#include "frame/QXProg.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 3;

// An XML event file of generated events without a time: all on one date, or each on a day of
// its own in date order (as an export writes them).
bool writeEventFile(const QString& path, int events, bool oneDate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    EventXmlWriter writer(file);
    bool ok = writer.begin(QXProgObj->PName, QXProgObj->PVersion);
    ChronicleGenerator generator(events);
    const QDate first(1900, 1, 1);
    for (int i = 0; ok && i < events; ++i) {
        const ChronicleEvent generated = generator.next();
        ExchangeEvent event;
        event.id = generated.id;
        event.ereignis = generated.title;
        event.kategorie = generated.category;
        event.ort = generated.place;
        event.homepage = generated.internet;
        event.bemerkung = generated.description;
        event.text = generated.text;
        event.start = DateTimeValue::fromDate(oneDate ? QDate(2024, 9, 16) : first.addDays(i));
        ok = writer.write(event);
    }
    return ok && writer.finish() && file.flush();
}

// The import of the XML file into an empty database "Ziel", which must then hold events.
Interleaved::Side importIntoEmpty(const QString& dataDir, const QString& xml, int events)
{
    return Interleaved::timed(
        [xml, events] { return dmData->DBImportXMLFile(xml) && dmData->tbDaten.recordCount() == events; },
        [dataDir] {
            dmData->DBClose();
            BenchProgram::emptyDatabase(dataDir + QStringLiteral("Ziel"));
            BenchProgram::open(QStringLiteral("Ziel"));
        });
}

// Events on one start date beside events on distinct dates, in turns; true when every ratio is
// met. ran: false when a run failed.
bool oneDateBesideDistinct(const QString& dataDir, const QString& work, const std::vector<int>& counts, bool& ran)
{
    std::printf("== XML import, events on one start date beside events on distinct dates (median of %d "
                "runs in turns, ms)\n",
                kRuns);
    std::printf("%10s %12s %16s %8s\n", "events", "one date", "distinct dates", "ratio");
    bool met = true;
    for (const int events : counts) {
        const QString same = work + QStringLiteral("onedate.xml");
        const QString distinct = work + QStringLiteral("distinct.xml");
        Interleaved times;
        if (!writeEventFile(same, events, true) || !writeEventFile(distinct, events, false) ||
            !times.run(kRuns, {importIntoEmpty(dataDir, same, events), importIntoEmpty(dataDir, distinct, events)})) {
            std::fprintf(stderr, "the import of %d events failed: %s\n", events,
                         qPrintable(UserDoor::lastShown().text));
            printFailed(qPrintable(QStringLiteral("XML import of %1 events on one date beside distinct dates").arg(events)));
            ran = false;
            continue;
        }
        const double oneDate = times.medianOf(0) * 1000;
        const double distinctDates = times.medianOf(1) * 1000;
        const double ratio = oneDate / distinctDates;
        const bool ratioMet = ratio <= 1.5;
        std::printf("%10d %12.1f %16.1f %7.2fx   (target: at most 1.5x)%s\n", events, oneDate, distinctDates, ratio,
                    missedMark(ratioMet));
        std::fflush(stdout);
        met = met && ratioMet;
    }
    return met;
}

// One import of generated events into an empty database, with its time and peak memory.
bool importPeak(const QString& dataDir, const QString& work, int events)
{
    const QString xml = work + QStringLiteral("peak.xml");
    if (!writeEventFile(xml, events, false)) {
        std::fprintf(stderr, "the XML file cannot be written\n");
        return false;
    }
    BenchProgram::emptyDatabase(dataDir + QStringLiteral("Ziel"));
    if (!BenchProgram::open(QStringLiteral("Ziel")))
        return false;
    const double rssBefore = statusMiB("VmRSS");
    const double peakBefore = statusMiB("VmHWM");
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    const bool imported = dmData->DBImportXMLFile(xml);
    const double cpuMs = double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double peak = statusMiB("VmHWM");
    std::printf("== XML import of %d events (%.1f MB): %s in %.0f ms (CPU %.0f ms)\n", events,
                QFile(xml).size() / 1e6, imported ? "done" : "FAILED", ms, cpuMs);
    std::printf("before the import: VmRSS %.1f MiB, VmHWM %.1f MiB; after: VmHWM %.1f MiB (+%.1f MiB over VmRSS)\n",
                rssBefore, peakBefore, peak, peak - rssBefore);
    return imported && dmData->tbDaten.recordCount() == events;
}

int numberIn(const QString& file)
{
    QFile text(file);
    return text.open(QIODevice::ReadOnly) ? text.readAll().trimmed().toInt() : -1;
}

// One step's figures: the median of its runs in ms and its highest peak.
struct Step {
    double ms = -1;
    double peakMiB = 0;
};

// Export and import of a generated chronicle, every step a whole process beside sqlite3 as a
// whole process, all in turns; true when the targets are met. ran: false when a run failed.
bool exchangeFiles(const QString& self, const QString& home, int events, bool& ran)
{
    std::printf("== Exchange files, %d events: each step a whole process, from its start to its end, the database "
                "opened inside (median of %d runs, every step in turns, ms; the chronicle is generated first)\n"
                "   sqlite3 -json writes into a file that is synced (file and folder) before its time ends, as our "
                "exports sync theirs\n",
                events, kRuns);
    std::fflush(stdout);
    const QString work = home + QLatin1Char('/');
    const QString dataDir = work + QStringLiteral("Daten/");
    QDir().mkpath(dataDir + QStringLiteral("Quelle"));
    ran = ChildRun::of({self, QStringLiteral("--write-chronicle"), dataDir + QStringLiteral("Quelle"),
                        QString::number(events)})
              .ok;
    if (!ran)
        return false;

    const QString table = dataDir + QStringLiteral("Quelle/") + QLatin1String(EventTable::FileName);
    const QString xml = work + QStringLiteral("export.xml");
    const QString json = work + QStringLiteral("export.json");
    const QString imported = work + QStringLiteral("imported.txt");
    const QString reimported = work + QStringLiteral("reimported.txt");
    Step idle, reference, exportXml, exportSqlite, importXml, reimportXml;
    const auto target = [&] { BenchProgram::emptyDatabase(dataDir + QStringLiteral("Ziel")); };
    target();
    // Both imports must have taken in every event in each turn; the next turn imports into an empty target.
    const auto checked = [&](int) {
        const bool complete = numberIn(imported) == events && numberIn(reimported) == events;
        if (!complete)
            std::fprintf(stderr, "the target holds %d events after the import and %d after the second, not %d\n",
                         numberIn(imported), numberIn(reimported), events);
        target();
        return complete;
    };
    Interleaved times;
    ran = times.run(
        kRuns,
        {ChildRun::side({self, QStringLiteral("--idle")}, idle.peakMiB),
         ChildRun::side({QStringLiteral("sqlite3"), QStringLiteral("-json"), table,
                         QStringLiteral("SELECT * FROM zeitbuch ORDER BY TStart")},
                        reference.peakMiB, json, json),
         ChildRun::side({self, QStringLiteral("--export"), home, xml}, exportXml.peakMiB),
         ChildRun::side({self, QStringLiteral("--export-sqlite"), home, work + QStringLiteral("export.db")},
                        exportSqlite.peakMiB),
         ChildRun::side({self, QStringLiteral("--reimport"), home, xml}, importXml.peakMiB, imported),
         ChildRun::side({self, QStringLiteral("--reimport"), home, xml}, reimportXml.peakMiB, reimported)},
        checked);
    if (!ran)
        return false;
    Step* const steps[] = {&idle, &reference, &exportXml, &exportSqlite, &importXml, &reimportXml};
    for (std::size_t i = 0; i < std::size(steps); ++i)
        steps[i]->ms = times.medianOf(i) * 1000;

    std::printf("%-34s %10s %8s %10s\n", "step", "ms", "ratio", "peak MiB");
    std::printf("%-34s %10.1f %8s %10.1f\n", "sqlite3 -json, synced (reference)", reference.ms, "1.0x",
                reference.peakMiB);
    std::printf("%-34s %10.1f %7.2fx %10.1f   (the start alone)\n", "program start, nothing done", idle.ms,
                idle.ms / reference.ms, idle.peakMiB);
    const bool exportMet = exportXml.ms <= 1.5 * reference.ms;
    const bool importMet = importXml.ms < 10 * exportXml.ms;
    std::printf("%-34s %10.1f %7.2fx %10.1f   (target: within 1.5x)%s\n", "export XML", exportXml.ms,
                exportXml.ms / reference.ms, exportXml.peakMiB, missedMark(exportMet));
    std::printf("%-34s %10.1f %7.2fx %10.1f\n", "export SQLite", exportSqlite.ms, exportSqlite.ms / reference.ms,
                exportSqlite.peakMiB);
    std::printf("%-34s %10.1f %7.2fx %10.1f   (of the XML export; target: under 10x)%s\n", "import XML, new events",
                importXml.ms, importXml.ms / exportXml.ms, importXml.peakMiB, missedMark(importMet));
    std::printf("%-34s %10.1f %7.2fx %10.1f   (of the XML export)\n", "import XML again, all updated",
                reimportXml.ms, reimportXml.ms / exportXml.ms, reimportXml.peakMiB);
    std::printf("file sizes: XML %.1f MB, JSON %.1f MB; events after each import: %d\n", QFile(xml).size() / 1e6,
                QFile(json).size() / 1e6, events);
    times.printRuns({"start", "sqlite3", "export XML", "export SQLite", "import", "import again"});
    return exportMet && importMet;
}

} // namespace

int main(int argc, char** argv)
{
    ExchangeSteps::useOffscreenDisplay();
    const QString step = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (ExchangeSteps::wantsApplication(step)) {
        const QApplication app(argc, argv);
        return ExchangeSteps::run(app.arguments()).value_or(2);
    }
    const bool oneDate = step == QLatin1String("onedate");
    const bool peak = step == QLatin1String("peak");
    std::vector<int> counts;
    for (int i = oneDate || peak ? 2 : 1; i < argc; ++i)
        counts.push_back(QByteArray(argv[i]).toInt());
    if (counts.empty())
        counts = oneDate ? std::vector<int>{10000, 100000} : std::vector<int>{100000};
    QTemporaryDir home;
    if (!oneDate && !peak) { // the measuring process stays small: a child's peak starts from its size
        const QCoreApplication app(argc, argv);
        if (const std::optional<int> status = ExchangeSteps::run(app.arguments()))
            return *status;
        bool ran = true;
        const bool met = exchangeFiles(QCoreApplication::applicationFilePath(), home.path(), counts.front(), ran);
        if (!ran)
            printFailed("exchange files");
        return exitStatus(ran, met);
    }
    QApplication app(argc, argv);
    const QString dataDir = home.path() + QStringLiteral("/Daten/");
    const QString work = home.path() + QStringLiteral("/");
    const BenchProgram program(home.path(), dataDir);
    bool ran = true;
    const bool met = oneDate ? oneDateBesideDistinct(dataDir, work, counts, ran) : importPeak(dataDir, work, counts.front());
    return exitStatus(ran, met);
}
