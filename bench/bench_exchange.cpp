// The exchange files over a chronicle of 100,000 events, in one run, beside the sqlite3
// command-line shell dumping the same table as JSON (sqlite3 -json, to a file):
//   export XML      DBExportXML of every event
//   export SQLite   DBExportSQLite of every event (the homepage calendar's file)
//   import XML      DBImportXMLFile of that XML file into an empty second database
//   re-import XML   the same file into that database again: every event is updated
// and each step's peak memory (ru_maxrss of the process).
// Targets: the XML export within 1.5x of sqlite3 -json; the import under 10x of the export.
// Every step of it runs as a whole process of this program, timed from its start to its end, beside
// sqlite3 as a whole process whose output is synced within its time, as ours is.
// Run: bench_exchange [events]   (median of 3 runs each, ms)
//
// bench_exchange onedate [events...] imports XML files of 10,000 and 100,000 generated events (or
// the counts given) into an empty database, once with every event on one start date and once
// with each on a date of its own, and prints the ratio of the two.
// Target: the events on one date take at most 1.5x the time of those on distinct dates.
//
// bench_exchange peak [events] imports an XML file of 100,000 generated events (or the count
// given) into an empty database once and prints the time and the process's peak memory (VmHWM)
// before and after; the file is written first, by a writer that holds one event at a time.
#include "BenchProgram.h"
#include "ChronicleGenerator.h"
#include "ExchangeSteps.h"
#include "MedianMs.h"
#include "Missed.h"
#include "ProcessStatus.h"
#include "RepeatedRun.h"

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

// The import of the XML file into an empty database "Ziel", median of kRuns.
double importIntoEmpty(const QString& dataDir, const QString& xml)
{
    bool opened = false;
    return medianMs(
        [&] {
            dmData->DBClose();
            BenchProgram::emptyDatabase(dataDir + QStringLiteral("Ziel"));
            opened = BenchProgram::open(QStringLiteral("Ziel"));
        },
        [&] { return opened && dmData->DBImportXMLFile(xml) && dmData->tbDaten.recordCount() > 0; }, kRuns);
}

// Events on one start date beside events on distinct dates; true when every ratio is met.
bool oneDateBesideDistinct(const QString& dataDir, const QString& work, const std::vector<int>& counts)
{
    std::printf("== XML import, events on one start date beside events on distinct dates (median of %d "
                "runs, ms)\n",
                kRuns);
    std::printf("%10s %12s %16s %8s\n", "events", "one date", "distinct dates", "ratio");
    bool met = true;
    for (const int events : counts) {
        const QString same = work + QStringLiteral("onedate.xml");
        const QString distinct = work + QStringLiteral("distinct.xml");
        if (!writeEventFile(same, events, true) || !writeEventFile(distinct, events, false)) {
            std::fprintf(stderr, "the XML files cannot be written\n");
            return false;
        }
        const double oneDate = importIntoEmpty(dataDir, same);
        const bool allIn = dmData->tbDaten.recordCount() == events;
        const double distinctDates = importIntoEmpty(dataDir, distinct);
        const double ratio = oneDate / distinctDates;
        const bool ratioMet = oneDate > 0 && distinctDates > 0 && ratio <= 1.5;
        std::printf("%10d %12.1f %16.1f %7.2fx   (target: at most 1.5x)%s\n", events, oneDate, distinctDates, ratio,
                    missedMark(ratioMet));
        std::fflush(stdout);
        met = met && allIn && ratioMet;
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

// A step run as whole processes, kRuns times.
RepeatedRun timedRuns(const QStringList& command, const QString& output = {},
                      ChildRun::Synced synced = ChildRun::Synced::No, const std::function<void()>& prepare = {})
{
    return RepeatedRun::of(command, kRuns, output, synced, prepare);
}

int numberIn(const QString& file)
{
    QFile text(file);
    return text.open(QIODevice::ReadOnly) ? text.readAll().trimmed().toInt() : -1;
}

// Export and import of a generated chronicle, every step a whole process beside sqlite3 as a
// whole process; true when the targets are met.
bool exchangeFiles(const QString& self, const QString& home, int events)
{
    std::printf("== Exchange files, %d events: each step a whole process, from its start to its end, the database "
                "opened inside (median of %d runs, ms; the chronicle is generated first)\n"
                "   sqlite3 -json writes into a file that is synced before its time ends, as our exports sync theirs\n",
                events, kRuns);
    std::fflush(stdout);
    const QString work = home + QLatin1Char('/');
    const QString dataDir = work + QStringLiteral("Daten/");
    QDir().mkpath(dataDir + QStringLiteral("Quelle"));
    if (!ChildRun::of({self, QStringLiteral("--write-chronicle"), dataDir + QStringLiteral("Quelle"),
                       QString::number(events)})
             .ok)
        return false;

    const QString table = dataDir + QStringLiteral("Quelle/") + QLatin1String(EventTable::FileName);
    const QString xml = work + QStringLiteral("export.xml");
    const QString json = work + QStringLiteral("export.json");
    const QString counted = work + QStringLiteral("count.txt");
    const RepeatedRun idle = timedRuns({self, QStringLiteral("--idle")});
    const RepeatedRun reference = timedRuns({QStringLiteral("sqlite3"), QStringLiteral("-json"), table,
                                       QStringLiteral("SELECT * FROM zeitbuch ORDER BY TStart")},
                                      json, ChildRun::Synced::Output);
    const RepeatedRun exportXml = timedRuns({self, QStringLiteral("--export"), home, xml});
    const RepeatedRun exportSqlite = timedRuns({self, QStringLiteral("--export-sqlite"), home, work + QStringLiteral("export.db")});
    const RepeatedRun importXml =
        timedRuns({self, QStringLiteral("--reimport"), home, xml}, counted, ChildRun::Synced::No,
                  [&] { BenchProgram::emptyDatabase(dataDir + QStringLiteral("Ziel")); });
    const int imported = numberIn(counted);
    const RepeatedRun reimportXml = timedRuns({self, QStringLiteral("--reimport"), home, xml}, counted);
    const int reimported = numberIn(counted);

    std::printf("%-34s %10s %8s %10s\n", "step", "ms", "ratio", "peak MiB");
    std::printf("%-34s %10.1f %8s %10.1f\n", "sqlite3 -json (reference)", reference.ms, "1.0x", reference.peakMiB);
    std::printf("%-34s %10.1f %7.2fx %10.1f   (the start alone)\n", "program start, nothing done", idle.ms,
                idle.ms / reference.ms, idle.peakMiB);
    const bool exportMet = exportXml.ok() && reference.ok() && exportXml.ms <= 1.5 * reference.ms;
    const bool importMet = importXml.ok() && exportXml.ok() && importXml.ms < 10 * exportXml.ms;
    std::printf("%-34s %10.1f %7.2fx %10.1f   (target: within 1.5x)%s\n", "export XML", exportXml.ms,
                exportXml.ms / reference.ms, exportXml.peakMiB, missedMark(exportMet));
    std::printf("%-34s %10.1f %7.2fx %10.1f\n", "export SQLite", exportSqlite.ms, exportSqlite.ms / reference.ms,
                exportSqlite.peakMiB);
    std::printf("%-34s %10.1f %7.2fx %10.1f   (of the XML export; target: under 10x)%s\n", "import XML, new events",
                importXml.ms, importXml.ms / exportXml.ms, importXml.peakMiB, missedMark(importMet));
    std::printf("%-34s %10.1f %7.2fx %10.1f   (of the XML export)\n", "import XML again, all updated",
                reimportXml.ms, reimportXml.ms / exportXml.ms, reimportXml.peakMiB);
    std::printf("file sizes: XML %.1f MB, JSON %.1f MB; events after the import: %d, after the second: %d\n",
                QFile(xml).size() / 1e6, QFile(json).size() / 1e6, imported, reimported);
    return exportMet && importMet && exportSqlite.ok() && reimportXml.ok() && imported == events &&
           reimported == events;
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
        return exchangeFiles(QCoreApplication::applicationFilePath(), home.path(), counts.front()) ? 0 : 1;
    }
    QApplication app(argc, argv);
    const QString dataDir = home.path() + QStringLiteral("/Daten/");
    const QString work = home.path() + QStringLiteral("/");
    const BenchProgram program(home.path(), dataDir);
    const bool met = oneDate ? oneDateBesideDistinct(dataDir, work, counts) : importPeak(dataDir, work, counts.front());
    return met ? 0 : 1;
}
