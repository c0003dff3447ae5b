// Peak memory of the event table engine over a chronicle of 100,000 events: opens the
// table on ixDatum, paints the first screen, filters a school year, re-sorts by category,
// jumps to the end and saves one edit, printing the process's VmHWM / VmRSS on the way.
// Run: peak_memory [events]   (the chronicle is written by a child process, so its
// memory does not count)
#include "ChronicleGenerator.h"
#include "Missed.h"
#include "ProcessStatus.h"

#include "database/EventTable.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

// The number of rows each screen step reads; the last-screen step starts this many rows before the
// end of the table.
constexpr int kScreenRows = 40;
// Only the final peak is compared with this limit; going over marks the run as missed, not failed.
constexpr double kLimitMiB = 64;

// VmHWM is the process's resident high-water mark and never falls, so each printed peak covers
// every step before it. The value is returned so measure can keep the baseline and the final peak.
double report(const char* step)
{
    const double peak = statusMiB("VmHWM");
    std::printf("%-36s VmHWM %7.1f MiB   VmRSS %7.1f MiB\n", step, peak, statusMiB("VmRSS"));
    return peak;
}

// Gathers the display text of every field in the rows from first up to first + kScreenRows,
// clamped at recordCount. If nothing comes out, for example on an empty table, it throws, and main
// reports a failure instead of a peak taken over no work.
void readScreen(const Table& table, int first)
{
    QString all;
    const int end = std::min(table.recordCount(), first + kScreenRows);
    for (int row = first; row < end; ++row)
        for (const Field* field : table.fields())
            all += table.displayTextAt(row, *field);
    if (all.isEmpty())
        throw std::runtime_error("nothing read");
}

int measure(const QString& folder, int events)
{
    // Read before the session, database and table exist, so it is the baseline that the summary
    // line prints.
    const double start = report("start");
    Session session(QStringLiteral("Peak"));
    Database database(&session, QStringLiteral("Peak"));
    database.setDirectory(folder);
    database.connect();
    Table table(&database);
    table.setTableName(QLatin1String(EventTable::FileName));
    table.setIndexName(QStringLiteral("ixDatum"));
    table.open();
    EventTable::applyDisplaySettings(table);
    readScreen(table, 0);
    report("open on ixDatum, first screen");

    // Built with the same event count the child process was given, so the school year should fall
    // inside the written chronicle. With year 2010 the filter is TStart>='2010-08-01' AND
    // TStart<'2011-08-01'.
    const int year = ChronicleGenerator(events).middleSchoolYear();
    table.setFilter(QStringLiteral("(TStart>='%1-08-01') AND (TStart<'%2-08-01')").arg(year).arg(year + 1));
    table.setFiltered(true);
    // Moves to the start of the filtered set before its first screen is read.
    table.first();
    readScreen(table, 0);
    report("school-year filter, first screen");
    table.setFiltered(false);
    report("filter off");

    table.setIndexName(QStringLiteral("ixKategorie"));
    readScreen(table, 0);
    report("ixKategorie, first screen");

    table.last();
    // Reads the final kScreenRows rows, which is what the table shows after last().
    readScreen(table, table.recordCount() - kScreenRows);
    report("last screen");

    table.edit();
    // Flips the M flag so that post() writes a real change to the file.
    table.fieldByName(QStringLiteral("M")).setAsBoolean(!table.fieldByName(QStringLiteral("M")).asBoolean());
    table.post();
    const double peak = report("one edit saved");

    std::printf("\n%d events: peak %.1f MiB (%.1f MiB before the table opened); limit %.0f MiB: %s\n", events,
                peak, start, kLimitMiB, peak < kLimitMiB ? "ok" : "over, MISSED");
    return exitStatus(true, peak < kLimitMiB);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        // Child mode: "--write <folder> <count>" writes the chronicle and exits. The parent runs
        // it as a separate process, so that memory never reaches the parent's VmHWM.
        if (args.size() == 4 && args.at(1) == QLatin1String("--write")) {
            ChronicleGenerator::writeChronicle(args.at(2), args.at(3).toInt());
            return 0;
        }
        const int events = args.size() > 1 ? args.at(1).toInt() : 100000;
        QTemporaryDir dir;
        // Runs this same program and blocks until it ends. QProcess::execute returns the child's
        // exit code, or a negative value if the child could not start or crashed.
        const int written = QProcess::execute(
            app.applicationFilePath(), {QStringLiteral("--write"), dir.path(), QString::number(events)});
        if (!dir.isValid() || written != 0) {
            printFailed("peak memory: the chronicle could not be written");
            return exitStatus(false, false);
        }
        return measure(dir.path(), events);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        printFailed("peak memory");
        return exitStatus(false, false);
    }
}
