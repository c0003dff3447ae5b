// The text-module exchange files over a collection of 10,000 modules, in one run:
//   export        ExportFile to .qxtbs, .tbs, .dbf, .csv and .xls
//   import        ImportFile of the .qxtbs, .tbs and .dbf files into an empty collection and
//                 again into the full one (every module updated)
//   table entry   "Übernehmen" of 2,000 and 20,000 rows pasted into the table-entry window, into
//                 an empty and a full collection, beside the .tbs import of the same rows
// beside the sqlite3 shell copying the same table into a new file (ATTACH + INSERT ... SELECT)
// and python3-xlwt writing the same rows as an .xls workbook; each of the two in turns with the
// export it is compared with, its file synced (the file, then its folder) as ours syncs its own.
// "Übernehmen" and the .tbs import run in turns as well.
// Targets: the .qxtbs export within 2x of sqlite3, the .xls export not slower than xlwt, each
// import under 2 s, "Übernehmen" of 20,000 rows within 15x of 2,000 rows (linear: 10x).
// Run: bench_textmodules [modules]   (median of 3 runs each, ms)
#include "Interleaved.h"
#include "MedianMs.h"
#include "Missed.h"
#include "SyncedOutput.h"
#include "XlwtRun.h"

#include "frame/QXDB.h"
#include "frame/QXProg.h"
#include "library/TQXTextbausteine.h"
#include "library/TbsFile.h"
#include "library/TfrmTBImportTabelle.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/widgets/UserDoor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr int kRuns = 3;

const char* const kAreas[] = {"Arbeitsverhalten", "Sozialverhalten", "Deutsch", "Mathematik", "Sachunterricht",
                              "Englisch", "Sport", "Musik", "Kunst", "Religion"};

// A remark of about 200 characters with umlauts, ";" and a line break.
QString remark(int n)
{
    return QStringLiteral("<Vorname> arbeitet im Unterricht aufmerksam mit; Hausaufgaben erledigt <er/sie> "
                          "zuverlässig und sorgfältig.\r\nIm Umgang mit Mitschülerinnen und Mitschülern zeigt "
                          "<er/sie> sich hilfsbereit und freundlich (Nr. %1).")
        .arg(n);
}

void fill(Database& database, int modules)
{
    database.startTransaction();
    Query insert(&database);
    insert.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, M, KZ, Text, Format, Fachbereich, "
                                 "Wertung) VALUES (1, 0, :M, :KZ, :Text, '', :Fachbereich, :Wertung)"));
    for (int n = 0; n < modules; ++n) {
        insert.paramByName(QStringLiteral("M")).setAsBoolean(n % 7 == 0);
        insert.paramByName(QStringLiteral("KZ")).setAsString(QStringLiteral("K%1").arg(n, 5, 10, QLatin1Char('0')));
        insert.paramByName(QStringLiteral("Text")).setAsString(remark(n));
        insert.paramByName(QStringLiteral("Fachbereich")).setAsString(QString::fromLatin1(kAreas[n % 10]));
        insert.paramByName(QStringLiteral("Wertung")).setAsInteger(n % 10);
        insert.execSql();
    }
    database.commit();
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The copy written as our export writes its file: the journal in memory, the table and its rows in
// one transaction, then the file and its folder synced.
bool sqliteCopy(const QString& table, const QString& out)
{
    QFile::remove(out);
    return run(QStringLiteral("sqlite3"),
               {out, QStringLiteral("PRAGMA main.journal_mode = MEMORY; ATTACH '%1' AS s; BEGIN;"
                                    "CREATE TABLE \"Textbausteine\" (\"ID\" INTEGER PRIMARY KEY, \"M\" BOOLEAN, "
                                    "\"SammlungID\" INTEGER, \"GruppeID\" INTEGER, \"Nummer\" INTEGER, "
                                    "\"Fachbereich\" VARCHAR(100), \"Text\" TEXT, \"KZ\" VARCHAR(40), "
                                    "\"Format\" VARCHAR(8), \"Wertung\" INTEGER);"
                                    "INSERT INTO Textbausteine (SammlungID, GruppeID, Nummer, KZ, Text, Format, "
                                    "Fachbereich, Wertung) SELECT SammlungID, GruppeID, Nummer, KZ, Text, Format, "
                                    "Fachbereich, Wertung FROM s.Textbausteine ORDER BY Fachbereich, KZ, Pos; COMMIT;")
                         .arg(table)}) &&
           SyncedOutput::file(out);
}

// python3-xlwt writing the rows of the table (read beforehand, not timed) as sys.argv[2].
const char* const XlwtWriter = R"(
import sqlite3, sys, time, xlwt
rows = sqlite3.connect(sys.argv[1]).execute(
    "SELECT KZ, Text, Fachbereich, Wertung FROM Textbausteine ORDER BY Fachbereich, KZ, Pos").fetchall()
start = time.perf_counter()
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Textbausteine")
for c, name in enumerate(["KZ", "Text", "Fachbereich", "Wertung"]):
    sheet.write(0, c, name)
for r, row in enumerate(rows, 1):
    for c, value in enumerate(row):
        sheet.write(r, c, "" if value is None else str(value))
book.save(sys.argv[2])
)";

// The rows as a spreadsheet puts them on the clipboard: code, area, quoted text, rating.
QString pastedTable(int rows)
{
    QString table;
    for (int n = 0; n < rows; ++n)
        table += QStringLiteral("T%1\t%2\t\"%3\"\t%4\r\n")
                     .arg(n, 6, 10, QLatin1Char('0'))
                     .arg(QString::fromLatin1(kAreas[n % 10]), remark(n))
                     .arg(n % 10);
    return table;
}

// The same rows as the modules of a .tbs file.
bool writeTbs(const QString& file, int rows)
{
    QList<TQXTextbaustein> modules;
    for (int n = 0; n < rows; ++n) {
        TQXTextbaustein module;
        module.Code = QStringLiteral("T%1").arg(n, 6, 10, QLatin1Char('0'));
        module.Bereich = QString::fromLatin1(kAreas[n % 10]);
        module.Text = remark(n);
        module.Wertung = n % 10;
        modules.append(module);
    }
    return TbsFile::write(file, modules);
}

// "Übernehmen" into an empty collection, again into the full one (every row updating its
// module) and the .tbs import of the same rows into an empty collection, in turns: the medians
// in ms, or nothing when a run failed.
std::optional<std::array<double, 3>> tableEntry(TQXTextbausteine& tb, int rows, const QString& work)
{
    TfrmTBImportTabelle window(tb);
    const QString file = work + QStringLiteral("tabelle.tbs");
    if (!window.PasteTable(pastedTable(rows)) || !writeTbs(file, rows))
        return std::nullopt;
    const auto take = [&] {
        UserDoor::clear();
        UserDoor::queueAnswer(QStringLiteral("Übernehmen"));
        tb.ASammlungID = 1;
        window.btnOKClick();
        return UserDoor::shown().size() == 1 && tb.TBAnzahl() == rows;
    };
    const auto importTbs = [&] {
        UserDoor::clear();
        tb.ImportTBS(file, 1, 0, QString());
        return UserDoor::shown().isEmpty() && tb.TBAnzahl() == rows;
    };
    const auto emptied = [&] { tb.DeleteAll(-1); };
    Interleaved times;
    if (!times.run(kRuns, {Interleaved::timed(take, emptied), Interleaved::timed(take),
                           Interleaved::timed(importTbs, emptied)}))
        return std::nullopt;
    return std::array<double, 3>{times.medianOf(0) * 1000, times.medianOf(1) * 1000, times.medianOf(2) * 1000};
}

// "Übernehmen" of 2,000 and 20,000 pasted rows beside the .tbs import; true when it grows linearly.
// ran: false when a run failed.
bool benchTableEntry(TQXTextbausteine& tb, const QString& work, bool& ran)
{
    std::printf("\n== Table entry \"Übernehmen\" of pasted rows vs the .tbs import of the same rows, 2,000 and 20,000 "
                "rows, median of %d runs each in turns, ms\n",
                kRuns);
    std::printf("%-8s %12s %12s %12s %10s\n", "rows", "empty", "full", ".tbs import", "of .tbs");
    const int sizes[] = {2000, 20000};
    std::array<double, 3> entries[2];
    for (int i = 0; i < 2; ++i) {
        const auto entry = tableEntry(tb, sizes[i], work);
        if (!entry) {
            printFailed(qPrintable(QStringLiteral("table entry of %1 rows").arg(sizes[i])));
            ran = false;
            return false;
        }
        entries[i] = *entry;
        std::printf("%-8d %12.1f %12.1f %12.1f %9.2fx\n", sizes[i], entries[i][0], entries[i][1], entries[i][2],
                    entries[i][0] / entries[i][2]);
        std::fflush(stdout);
    }
    const double growth = entries[1][0] / entries[0][0];
    const double growthFull = entries[1][1] / entries[0][1];
    const bool met = growth <= 15 && growthFull <= 15;
    std::printf("20,000 rows / 2,000 rows: empty %.2fx, full %.2fx, .tbs import %.2fx   (linear: 10x; target: "
                "within 15x)%s\n",
                growth, growthFull, entries[1][2] / entries[0][2], missedMark(met));
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int modules = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    const QString work = home.path() + QStringLiteral("/");
    const QString folder = work + QStringLiteral("Daten/");
    QDir().mkpath(folder);
    // The instance's private folder, which the .qxtbs import reads its copy from, lies in here too.
    QDir().mkdir(work + QStringLiteral("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(work + QStringLiteral("run")));

    UserDoor::setScripted(true);
    QXProgObj = new TQXProg(work + QStringLiteral("prog/jwd-zeitbuch"));
    QXProgObj->GetVersionInfo();
    QXProgObj->CreateProgTempDir();
    Session session(QString::fromLatin1(QXDBSessionName));
    Database database(&session, QString::fromLatin1(QXDBDataBaseName));
    database.setDirectory(folder);
    database.connect();
    QXTextbausteineInitialization();
    TQXTextbausteine& tb = *QXTextbausteineObj;
    tb.Setup();
    fill(database, modules);
    tb.SetSammlungen();
    tb.SetFachbereiche();

    std::printf("== Text-module exchange files: export and import vs sqlite3 ATTACH + INSERT ... SELECT and "
                "python3-xlwt, %d modules, median of %d runs each, ms; the .qxtbs and .xls exports in turns with "
                "their references, whose files are synced (file and folder) as ours are\n",
                modules, kRuns);
    const auto none = [] {};
    const auto exportTo = [&](const QString& file) {
        return [&tb, file] {
            UserDoor::clear();
            UserDoor::queueAnswer(true);
            UserDoor::queueAnswer(file);
            tb.ASammlungID = 1;
            tb.ExportFile(nullptr);
            return QFile::exists(file) && UserDoor::shown().size() == 2;
        };
    };
    const auto exportSide = [&](const QString& file) {
        return Interleaved::timed(exportTo(file), [file] { QFile::remove(file); });
    };
    bool ran = true;
    const auto failed = [&ran](const QString& what) {
        printFailed(qPrintable(what));
        ran = false;
    };
    const QString table = database.tableFileName(QStringLiteral("Textbausteine"));
    Interleaved qxtbs;
    if (!qxtbs.run(kRuns, {exportSide(work + QStringLiteral("export.qxtbs")),
                           Interleaved::timed([&] { return sqliteCopy(table, work + QStringLiteral("sqlite3.qxtbs")); })}))
        failed(QStringLiteral("export .qxtbs beside sqlite3"));
    Interleaved xls;
    if (!xls.run(kRuns, {exportSide(work + QStringLiteral("export.xls")), [&] {
                             return XlwtRun::seconds(XlwtWriter, {table, work + QStringLiteral("xlwt.xls")});
                         }}))
        failed(QStringLiteral("export .xls beside xlwt"));
    const double reference = qxtbs.referenceMedian() * 1000;
    const double xlwt = xls.referenceMedian() * 1000;
    std::printf("%-40s %10s %8s\n", "step", "ms", "ratio");
    std::printf("%-40s %10.1f\n", "sqlite3 ATTACH + INSERT ... SELECT", reference);
    std::printf("%-40s %10.1f\n", "python3-xlwt", xlwt);
    bool exportsMet = true;
    for (const char* extension : {"qxtbs", "tbs", "dbf", "csv", "xls"}) {
        const QString file = work + QStringLiteral("export.") + QLatin1String(extension);
        const QLatin1String name(extension);
        const double ms = name == QLatin1String("qxtbs") ? qxtbs.oursMedian() * 1000
                          : name == QLatin1String("xls") ? xls.oursMedian() * 1000
                                                          : medianMs([&] { QFile::remove(file); }, exportTo(file));
        std::printf("%-40s %10.1f", qPrintable(QStringLiteral("export .") + name), ms);
        if (ms < 0)
            failed(QStringLiteral("export .") + name);
        if (name == QLatin1String("qxtbs") && ms > 0) {
            const bool met = ms <= 2 * reference;
            exportsMet = exportsMet && met;
            std::printf(" %7.2fx   (of sqlite3; target: within 2x)%s", ms / reference, missedMark(met));
        }
        if (name == QLatin1String("xls") && ms > 0) {
            const bool met = ms <= xlwt;
            exportsMet = exportsMet && met;
            std::printf(" %7.2fx   (of xlwt; target: not slower)%s", ms / xlwt, missedMark(met));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    if (qxtbs.seconds.size() == 2)
        qxtbs.printRuns({"export .qxtbs", "sqlite3"});
    if (xls.seconds.size() == 2)
        xls.printRuns({"export .xls", "xlwt"});

    bool importsMet = true;
    for (const char* extension : {"qxtbs", "tbs", "dbf"}) {
        const QString file = work + QStringLiteral("export.") + QLatin1String(extension);
        const auto importFile = [&tb, file] {
            UserDoor::clear();
            UserDoor::queueAnswer(true);
            tb.ASammlungID = 1;
            tb.ImportFile(file, nullptr);
            return UserDoor::shown().size() == 1;
        };
        const double empty = medianMs([&] { tb.DeleteAll(-1); }, importFile);
        const double full = medianMs(none, importFile);
        const bool complete = tb.TBAnzahl() == modules;
        const bool emptyMet = empty < 2000;
        const bool fullMet = full < 2000;
        importsMet = importsMet && emptyMet && fullMet;
        std::printf("%-40s %10.1f            (target: under 2000)%s\n",
                    qPrintable(QStringLiteral("import .%1, empty collection").arg(QLatin1String(extension))), empty,
                    missedMark(emptyMet));
        std::printf("%-40s %10.1f            (target: under 2000)%s%s\n",
                    qPrintable(QStringLiteral("import .%1, full collection").arg(QLatin1String(extension))), full,
                    missedMark(fullMet), complete ? "" : "  MODULES MISSING");
        std::fflush(stdout);
        if (empty < 0 || full < 0 || !complete)
            failed(QStringLiteral("import .%1").arg(QLatin1String(extension)));
    }

    const bool tableMet = benchTableEntry(tb, work, ran);

    QXTextbausteineFinalization();
    database.disconnect();
    delete QXProgObj;
    QXProgObj = nullptr;
    return exitStatus(ran, tableMet && importsMet && exportsMet);
}
