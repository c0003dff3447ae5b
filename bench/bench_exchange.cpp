// The exchange files over a chronicle of 100,000 events, in one run, beside the sqlite3
// command-line shell dumping the same table as JSON (sqlite3 -json, to a file):
//   export XML      DBExportXML of every event
//   export SQLite   DBExportSQLite of every event (the homepage calendar's file)
//   import XML      DBImportXMLFile of that XML file into an empty second database
//   re-import XML   the same file into that database again: every event is updated
// Targets: the XML export within 1.5x of sqlite3 -json; the import under 10x of the export.
// Run: bench_exchange [events]   (median of 3 runs each, ms)
#include "ChronicleGenerator.h"
#include "MedianMs.h"

#include "database/EventTable.h"
#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/QXProg.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/widgets/UserDoor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

void emptyDatabase(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Session session;
    Database database(&session);
    database.setDirectory(folder);
    database.connect();
    database.createTable(QLatin1String(EventTable::FileName), EventTable::definition());
}

bool openDatabase(const QString& name)
{
    dmData->DBClose();
    QXProgObj->setAFileName(name);
    return dmData->DBOpen();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    const QString dataDir = home.path() + QStringLiteral("/Daten/");
    const QString work = home.path() + QStringLiteral("/");

    std::printf("== Exchange files, %d events (median of %d runs, ms; the chronicle is generated first)\n", events,
                kRuns);
    std::fflush(stdout);
    QDir().mkpath(dataDir + QStringLiteral("Quelle"));
    ChronicleGenerator::writeChronicle(dataDir + QStringLiteral("Quelle"), events);

    UserDoor::setScripted(true);
    QXProgObj = new TQXProg(home.path() + QStringLiteral("/prog/jwd-zeitbuch"));
    QXProgObj->GetVersionInfo();
    QXProgObj->setDataDir(dataDir);
    QXZeitbuchInitialization();
    QXDBStatusInitialization();
    dmData = new TdmData;

    const QString table = dataDir + QStringLiteral("Quelle/") + QLatin1String(EventTable::FileName);
    const QString xml = work + QStringLiteral("export.xml");
    const auto none = [] {};
    const double json = medianMs(none, [&] { return sqliteJson(table, work + QStringLiteral("export.json")); });
    bool opened = openDatabase(QStringLiteral("Quelle"));
    const double exportXml =
        medianMs(none, [&] { return opened && dmData->DBExportXML(xml, 0, 0, {}, {}, false, false); });
    const double exportSqlite = medianMs(
        none, [&] { return opened && dmData->DBExportSQLite(work + QStringLiteral("export.db"), 0, 0, {}, {}, false, false); });
    const double importXml = medianMs(
        [&] {
            dmData->DBClose();
            emptyDatabase(dataDir + QStringLiteral("Ziel"));
            opened = openDatabase(QStringLiteral("Ziel"));
        },
        [&] { return opened && dmData->DBImportXMLFile(xml); });
    const double reimportXml = medianMs(none, [&] { return opened && dmData->DBImportXMLFile(xml); });
    const int imported = dmData->tbDaten.recordCount();

    std::printf("%-34s %10s %8s\n", "step", "ms", "ratio");
    std::printf("%-34s %10.1f %8s\n", "sqlite3 -json (reference)", json, "1.0x");
    std::printf("%-34s %10.1f %7.2fx   (target: within 1.5x)\n", "export XML", exportXml, exportXml / json);
    std::printf("%-34s %10.1f %7.2fx\n", "export SQLite", exportSqlite, exportSqlite / json);
    std::printf("%-34s %10.1f %7.2fx   (of the XML export; target: under 10x)\n", "import XML, new events",
                importXml, importXml / exportXml);
    std::printf("%-34s %10.1f %7.2fx   (of the XML export)\n", "import XML again, all updated", reimportXml,
                reimportXml / exportXml);
    std::printf("file sizes: XML %.1f MB, JSON %.1f MB; events after the imports: %d\n",
                QFile(xml).size() / 1e6, QFile(work + QStringLiteral("export.json")).size() / 1e6, imported);

    delete dmData;
    dmData = nullptr;
    QXDBStatusFinalization();
    QXZeitbuchFinalization();
    delete QXProgObj;
    QXProgObj = nullptr;
    const bool met = exportXml > 0 && importXml > 0 && exportXml <= 1.5 * json && importXml < 10 * exportXml
        && imported == events;
    return met ? 0 : 1;
}
