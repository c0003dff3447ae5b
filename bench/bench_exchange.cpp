// The exchange files over a chronicle of 100,000 events, in one run, beside the sqlite3
// command-line shell dumping the same table as JSON (sqlite3 -json, to a file):
//   export XML      DBExportXML of every event
//   export SQLite   DBExportSQLite of every event (the homepage calendar's file)
//   import XML      DBImportXMLFile of that XML file into an empty second database
//   re-import XML   the same file into that database again: every event is updated
// and the peak memory (VmHWM) of the XML export, counted from the export's start.
// Targets: the XML export within 1.5x of sqlite3 -json; the import under 10x of the export.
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
#include "MedianMs.h"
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
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 3;

bool sqliteJson(const QString& table, const QString& out)
{
    QProcess shell;
    shell.setStandardOutputFile(out);
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), table,
                                            QStringLiteral("SELECT * FROM zeitbuch ORDER BY TStart")});
    return shell.waitForFinished(600000) && shell.exitCode() == 0;
}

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

// Export and import of a generated chronicle; true when the targets are met.
bool exchangeFiles(const QString& dataDir, const QString& work, int events)
{
    std::printf("== Exchange files, %d events (median of %d runs, ms; the chronicle is generated first)\n", events,
                kRuns);
    std::fflush(stdout);
    QDir().mkpath(dataDir + QStringLiteral("Quelle"));
    ChronicleGenerator::writeChronicle(dataDir + QStringLiteral("Quelle"), events);

    const QString table = dataDir + QStringLiteral("Quelle/") + QLatin1String(EventTable::FileName);
    const QString xml = work + QStringLiteral("export.xml");
    const auto none = [] {};
    const double json = medianMs(none, [&] { return sqliteJson(table, work + QStringLiteral("export.json")); });
    bool opened = BenchProgram::open(QStringLiteral("Quelle"));
    const bool peakCounted = resetPeakMemory();
    const double beforeExport = statusMiB("VmRSS");
    const double exportXml =
        medianMs(none, [&] { return opened && dmData->DBExportXML(xml, 0, 0, {}, {}, false, false); });
    const double exportPeak = statusMiB("VmHWM");
    const double exportSqlite = medianMs(
        none, [&] { return opened && dmData->DBExportSQLite(work + QStringLiteral("export.db"), 0, 0, {}, {}, false, false); });
    const double importXml = medianMs(
        [&] {
            dmData->DBClose();
            BenchProgram::emptyDatabase(dataDir + QStringLiteral("Ziel"));
            opened = BenchProgram::open(QStringLiteral("Ziel"));
        },
        [&] { return opened && dmData->DBImportXMLFile(xml); });
    const double reimportXml = medianMs(none, [&] { return opened && dmData->DBImportXMLFile(xml); });
    const int imported = dmData->tbDaten.recordCount();

    std::printf("%-34s %10s %8s\n", "step", "ms", "ratio");
    std::printf("%-34s %10.1f %8s\n", "sqlite3 -json (reference)", json, "1.0x");
    const bool exportMet = exportXml > 0 && exportXml <= 1.5 * json;
    const bool importMet = importXml > 0 && importXml < 10 * exportXml;
    std::printf("%-34s %10.1f %7.2fx   (target: within 1.5x)%s\n", "export XML", exportXml, exportXml / json,
                missedMark(exportMet));
    std::printf("%-34s %10.1f %7.2fx\n", "export SQLite", exportSqlite, exportSqlite / json);
    std::printf("%-34s %10.1f %7.2fx   (of the XML export; target: under 10x)%s\n", "import XML, new events",
                importXml, importXml / exportXml, missedMark(importMet));
    std::printf("%-34s %10.1f %7.2fx   (of the XML export)\n", "import XML again, all updated", reimportXml,
                reimportXml / exportXml);
    if (peakCounted)
        std::printf("export XML peak memory: %.1f MiB (%.1f MiB before it, the database open)\n", exportPeak,
                    beforeExport);
    std::printf("file sizes: XML %.1f MB, JSON %.1f MB; events after the imports: %d\n",
                QFile(xml).size() / 1e6, QFile(work + QStringLiteral("export.json")).size() / 1e6, imported);
    return exportMet && importMet && imported == events;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool oneDate = argc > 1 && qstrcmp(argv[1], "onedate") == 0;
    const bool peak = argc > 1 && qstrcmp(argv[1], "peak") == 0;
    std::vector<int> counts;
    for (int i = oneDate || peak ? 2 : 1; i < argc; ++i)
        counts.push_back(QByteArray(argv[i]).toInt());
    if (counts.empty())
        counts = oneDate ? std::vector<int>{10000, 100000} : std::vector<int>{100000};
    QTemporaryDir home;
    const QString dataDir = home.path() + QStringLiteral("/Daten/");
    const QString work = home.path() + QStringLiteral("/");
    const BenchProgram program(home.path(), dataDir);

    const bool met = oneDate ? oneDateBesideDistinct(dataDir, work, counts)
                     : peak  ? importPeak(dataDir, work, counts.front())
                             : exchangeFiles(dataDir, work, counts.front());

    return met ? 0 : 1;
}
