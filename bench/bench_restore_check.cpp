// The check a restore makes of an event table it did not write itself (EventTable::requireFile:
// the layout, SQLite's integrity check, which compares every index with its table, and a read of
// every row), beside SQLite's quick check, which reads every page but compares no index with its
// table, on the same file: at 100,000 and 1,000,000 events, plain and encrypted. Three runs each in
// turns; medians. The difference is what the full check adds. No target: this only reports.
// ZB_BENCH_DIR chooses the scratch folder.
// Run: bench_restore_check [events...]   (100000 1000000 without an argument)
#include "ChronicleGenerator.h"
#include "MedianMs.h"
#include "Missed.h"
#include "database/EventTable.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableMaintenance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("geheim");

// quick_check and the read of every row: the check as it was before it compared the indexes.
bool quickCheck(const QString& file, Session& session)
{
    Connection connection(5000);
    const QString schema = connection.acquire(file, &session, true, false).schema;
    {
        Statement check(connection, QStringLiteral("PRAGMA %1.quick_check").arg(schema));
        if (!check.step() || check.column(0).toString() != QLatin1String("ok"))
            return false;
        Statement rows(connection, QStringLiteral("SELECT * FROM %1.zeitbuch").arg(schema));
        while (rows.step()) {
            for (int i = 0; i < rows.columnCount(); ++i)
                static_cast<void>(rows.columnType(i));
        }
    }
    connection.release(file);
    return true;
}

// False when a run failed: it gives no figure.
bool measure(const QString& file, const char* kind, int events, const QString& password)
{
    Session session;
    session.addPassword(password);
    std::vector<double> quick;
    std::vector<double> full;
    // In turns, so a slower moment of the machine falls on both.
    for (int run = 0; run < 3; ++run) {
        const double q = medianMs([] {}, [&] { return quickCheck(file, session); }, 1);
        const double f = medianMs([] {}, [&] {
            try {
                EventTable::requireFile(file, &session);
                return true;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s\n", error.what());
                return false;
            }
        }, 1);
        quick.push_back(q);
        full.push_back(f);
    }
    std::sort(quick.begin(), quick.end());
    std::sort(full.begin(), full.end());
    const double quickMs = quick[1];
    const double fullMs = full[1];
    const bool ran = quick.front() >= 0 && full.front() >= 0;
    if (!ran) {
        printFailed(qPrintable(QStringLiteral("restore check, %1 events, %2").arg(events).arg(QLatin1String(kind))));
        return false;
    }
    std::printf("%9d %-11s %12.0f %12.0f %12.0f %7.2fx\n", events, kind, quickMs, fullMs, fullMs - quickMs,
                fullMs / quickMs);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLatin1(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    const QString base = qEnvironmentVariable("ZB_BENCH_DIR", QDir::tempPath());
    std::printf("Restore check of an event table (ms, median of 3; no target, this only reports)\n");
    std::printf("%9s %-11s %12s %12s %12s %8s\n", "events", "table", "quick_check", "full check", "added", "ratio");
    bool allRan = true;
    for (const int events : sizes) {
        QTemporaryDir scratch(base + QStringLiteral("/zb-check-XXXXXX"));
        const QString plainFolder = scratch.filePath(QStringLiteral("klar"));
        QDir().mkpath(plainFolder);
        ChronicleGenerator::writeChronicle(plainFolder, events);
        const QString plain = plainFolder + QStringLiteral("/zeitbuch.dat");
        bool ran = measure(plain, "plain", events, {});
        const QString lockedFolder = scratch.filePath(QStringLiteral("verschluesselt"));
        QDir().mkpath(lockedFolder);
        const QString locked = lockedFolder + QStringLiteral("/zeitbuch.dat");
        QFile::copy(plain, locked);
        Session owner;
        TableMaintenance::setPassword(locked, &owner, kPassword);
        ran = measure(locked, "encrypted", events, kPassword) && ran;
        allRan = allRan && ran;
    }
    return exitStatus(allRan, true);
}
