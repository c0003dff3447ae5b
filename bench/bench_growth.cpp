// How the exchange files and the list print grow with the chronicle: for 10,000, 100,000 and
// 1,000,000 generated events (or the counts given)
//   export XML   DBExportXML of every event      beside  sqlite3 -json of the same table
//   import XML   DBImportXMLFile of that file     beside  sqlite3 reading the JSON through json_each
//                into an empty database                   into a table with the same columns and
//                                                         indexes (the shell cannot use our German
//                                                         collation, so it sorts by the default one)
//   Form A PDF   "Zeitbuch - Form A" to PDF       beside  LibreOffice Calc converting a CSV of the
//                of every event, counted          list's rows to PDF (soffice --convert-to)
// Both sides' exports and PDFs are on the disk before their time ends: ours syncs its file itself
// (the file, then its folder); the reference's file is synced the same way by the measuring process,
// inside its time.
// Every run is a process of its own (this program again, with a step argument), timed from its
// start to its end, its peak memory the ru_maxrss that wait4 reports, open database included.
// The table compares the work: each side's time has its program's start taken off, measured as
// the median of as many runs that do nothing, all three in turns (ours: the application object and
// no more; sqlite3: SELECT 1; LibreOffice: a CSV of one line to PDF). A user pays the start once,
// not per export.
// Ours and the reference run in turns, median of 5 each; at 1,000,000 events and more the report
// runs once (LibreOffice needs about half an hour there), and ZB_BENCH_GROWTH_RUNS=<n> sets
// the number of runs of every step there.
// Targets at every size: at most 1.5x the reference's time, under 128 MiB peak, and the list
// takes in every event. A step whose reference is missing (no LibreOffice) is a skipped row and
// counts as missed: there is nothing to compare it with.
// Run: bench_growth [events...]
#include "ChildRun.h"
#include "ChronicleGenerator.h"
#include "ExchangeSteps.h"
#include "FormA.h"
#include "Interleaved.h"
#include "Missed.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kLarge = 1000000;
constexpr double kLimitMiB = 128;
constexpr double kRatio = 1.5;

// --- the measured steps, each in a process of its own

int formAStep(const QString& folder, const QString& pdf)
{
    Session session(QStringLiteral("Bench"));
    Database database(&session, QStringLiteral("Bench"));
    database.setDirectory(folder);
    database.connect();
    Query query(&database);
    QString error;
    const auto t = FormA::reportTemplate(&error);
    qint64 listed = 0;
    if (t && FormA::writePdf(*t, query, pdf, &error, &listed)) {
        std::printf("%lld\n", static_cast<long long>(listed)); // the measuring process checks it
        return 0;
    }
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
}

// --- the references' inputs

QString csvField(const QString& text)
{
    QString quoted = text;
    return QLatin1Char('"') + quoted.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The rows of "Zeitbuch - Form A" as CSV: year, day, date, event, time, description. A step of its
// own, so that the measuring process stays small: a child's ru_maxrss starts from the size of the
// process that spawned it.
int writeListCsvStep(const QString& folder, const QString& csv)
{
    Session session(QStringLiteral("Csv"));
    Database database(&session, QStringLiteral("Csv"));
    database.setDirectory(folder);
    database.connect();
    Query query(&database);
    FormA::openQuery(query, true);
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    for (query.first(); !query.eof(); query.next()) {
        QStringList fields;
        for (const char* name : {"Zeitbuch.Jahr", "Zeitbuch.Tag", "Zeitbuch.Datum", "Zeitbuch.Ereignis",
                                 "Zeitbuch.Zeit", "Zeitbuch.Text"})
            fields << csvField(FormA::value(query, name));
        file.write(fields.join(QLatin1Char(',')).toUtf8() + '\n');
    }
    return file.flush() ? 0 : 1;
}

// The event table's schema with the default collation, then the JSON rows inserted into it.
QString jsonImportScript(const QString& table, const QString& json)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {table, QStringLiteral(".schema zeitbuch")});
    shell.waitForFinished(60000);
    const QString schema =
        QString::fromUtf8(shell.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral(" COLLATE \\w+")));
    QStringList columns;
    QStringList values;
    for (const FieldDef& field : EventTable::definition().fields) {
        columns << QLatin1Char('"') + field.name + QLatin1Char('"');
        values << QStringLiteral("value->>'%1'").arg(field.name);
    }
    return schema + QStringLiteral("INSERT INTO zeitbuch (%1) SELECT %2 FROM json_each(readfile('%3'));")
                        .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), json);
}

// --- the table

struct Row {
    int events = 0;
    const char* step = "";
    int runs = 0;
    bool ok = false;
    bool withReference = false;
    double ours = 0, reference = 0, oursPeak = 0, referencePeak = 0;
    double oursStart = 0, referenceStart = 0; // each side's process start, taken off its time
    qint64 listed = -1; // events in the list, where the step makes one

    double oursNet() const { return ours - oursStart; }
    double referenceNet() const { return reference - referenceStart; }
};

// Where each side's standard output goes (discarded when empty), and the file of the reference's
// that is synced inside its time, as ours syncs what it writes (none when empty).
struct Outputs {
    QString ours;
    QString reference;
    QString referenceSynced;
};

// Runs ours and the reference in turns; reference empty when it is missing.
Row measure(int events, const char* step, int runs, const QStringList& ours, const QStringList& reference,
            const Outputs& outputs, const std::function<bool(int)>& tidy)
{
    Row row{events, step, runs};
    row.withReference = !reference.isEmpty();
    row.oursPeak = row.referencePeak = -1;
    std::vector<Interleaved::Side> sides{ChildRun::side(ours, row.oursPeak, outputs.ours)};
    if (row.withReference)
        sides.push_back(ChildRun::side(reference, row.referencePeak, outputs.reference, outputs.referenceSynced));
    Interleaved times;
    row.ok = times.run(runs, sides, tidy);
    row.ours = times.oursMedian();
    row.reference = times.referenceMedian();
    std::printf("  %d events, %s: ", events, step);
    times.printRuns({"ours", row.withReference ? "reference" : "(reference missing)"});
    std::printf("    peak MiB: ours %.1f, reference %.1f\n", row.oursPeak, row.referencePeak);
    std::fflush(stdout);
    return row;
}

// The median wall times of commands that do next to nothing, run in turns: what each program's
// start costs. Empty commands are left out (0).
std::vector<double> startsOf(const std::vector<QStringList>& commands, int runs)
{
    std::vector<double> peaks(commands.size());
    std::vector<Interleaved::Side> sides;
    for (std::size_t i = 0; i < commands.size(); ++i)
        sides.push_back(commands[i].isEmpty() ? Interleaved::Side([] { return 0.0; })
                                              : ChildRun::side(commands[i], peaks[i]));
    Interleaved times;
    std::vector<double> starts(commands.size(), -1);
    if (times.run(runs, sides))
        for (std::size_t i = 0; i < commands.size(); ++i)
            starts[i] = times.medianOf(i);
    return starts;
}

std::vector<Row> growAt(const QString& self, int events)
{
    QTemporaryDir home;
    const QString work = home.path() + QLatin1Char('/');
    const QString source = work + QStringLiteral("Daten/Quelle");
    QDir().mkpath(source);
    if (!ChildRun::of({self, QStringLiteral("--write-chronicle"), source, QString::number(events)}).ok) {
        std::fprintf(stderr, "the chronicle of %d events could not be written\n", events);
        return {Row{events, "chronicle"}};
    }
    const int runs = events >= kLarge ? qEnvironmentVariableIntValue("ZB_BENCH_GROWTH_RUNS") : kRuns;
    const int used = runs > 0 ? runs : kRuns;
    const QString table = source + QLatin1Char('/') + QLatin1String(EventTable::FileName);
    const QString xml = work + QStringLiteral("export.xml");
    const QString json = work + QStringLiteral("export.json");
    const auto keep = [](int) { return true; };
    std::vector<Row> rows;

    const QString csv = work + QStringLiteral("liste.csv");
    QStringList office;
    if (!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() &&
        ChildRun::of({self, QStringLiteral("--write-csv"), source, csv}).ok) {
        office = {QStringLiteral("soffice"), QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("office"),
                  QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76"),
                  QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                  work + QStringLiteral("office-pdf"), csv};
    }
    QStringList officeIdle; // its start: a CSV of one line to PDF
    const QString line = work + QStringLiteral("zeile.csv");
    if (QFile file(line); !office.isEmpty() && file.open(QIODevice::WriteOnly) && file.write("\"1\"\n") > 0 && file.flush()) {
        officeIdle = office;
        officeIdle.replace(officeIdle.size() - 2, work + QStringLiteral("office-start"));
        officeIdle.last() = line;
        ChildRun::of(officeIdle); // the first start makes the office's profile: not counted
    }
    const std::vector<double> starts =
        startsOf({{self, QStringLiteral("--idle")},
                  {QStringLiteral("sqlite3"), QStringLiteral(":memory:"), QStringLiteral("SELECT 1")},
                  officeIdle},
                 used);
    const double oursStart = starts[0];
    const double sqliteStart = starts[1];
    const double officeStart = starts[2];
    if (oursStart < 0)
        return {Row{events, "program starts"}};

    rows.push_back(measure(events, "export XML", used, {self, QStringLiteral("--export"), home.path(), xml},
                           {QStringLiteral("sqlite3"), QStringLiteral("-json"), table,
                            QStringLiteral("SELECT * FROM zeitbuch ORDER BY TStart")},
                           {{}, json, json}, keep));
    rows.back().oursStart = oursStart;
    rows.back().referenceStart = sqliteStart;

    const QString referenceDb = work + QStringLiteral("reference.db");
    const auto dropReference = [&](int) { return !QFile::exists(referenceDb) || QFile::remove(referenceDb); };
    rows.push_back(measure(events, "import XML", used, {self, QStringLiteral("--import"), home.path(), xml},
                           {QStringLiteral("sqlite3"), referenceDb, jsonImportScript(table, json)}, {},
                           dropReference));
    rows.back().oursStart = oursStart;
    rows.back().referenceStart = sqliteStart;

    // LibreOffice takes about half an hour for the list of 1,000,000 events: one run there
    // unless ZB_BENCH_GROWTH_RUNS asks for more.
    const int reportRuns = runs > 0 ? runs : events >= kLarge ? 1 : kRuns;
    // Each side's PDF must be there after its run (soffice exits with 0 even when it writes none).
    const QString ours = work + QStringLiteral("formA.pdf");
    const QString theirs = work + QStringLiteral("office-pdf/liste.pdf");
    const QString count = work + QStringLiteral("formA.count");
    qint64 listed = -1;
    const auto bothWritten = [&](int) {
        const bool written = QFile::remove(ours) && (office.isEmpty() || QFile::remove(theirs));
        if (!written)
            std::fprintf(stderr, "a PDF of the list is missing after its run\n");
        QFile counted(count);
        const qint64 now = counted.open(QIODevice::ReadOnly) ? counted.readAll().trimmed().toLongLong() : -1;
        if (listed >= 0 && now != listed)
            std::fprintf(stderr, "the list took in %lld events in one run and %lld in another\n",
                         static_cast<long long>(listed), static_cast<long long>(now));
        listed = listed < 0 ? now : qMin(listed, now);
        return written;
    };
    rows.push_back(measure(events, "Form A PDF", reportRuns, {self, QStringLiteral("--formA"), source, ours}, office,
                           {count, {}, theirs}, bothWritten));
    rows.back().listed = listed;
    rows.back().oursStart = oursStart;
    rows.back().referenceStart = officeStart;
    return rows;
}

// Prints the table and names every failed run and missed target; the exit status (see Missed.h).
int printTable(const std::vector<Row>& rows)
{
    std::printf("\nTimes without each program's start (median of as many runs that do nothing, taken off "
                "its median): ours/ref compares the work.\n");
    std::printf("%10s %-12s %5s %10s %10s %9s %10s %10s %12s %12s %10s\n", "events", "step", "runs", "ours s", "ref s",
                "ours/ref", "start ours", "start ref", "ours MiB", "ref MiB", "listed");
    QStringList missed;
    QStringList failed;
    for (const Row& row : rows) {
        const double ratio = row.withReference ? row.oursNet() / row.referenceNet() : 0;
        std::printf("%10d %-12s %5d %10.2f %10s %9s %10.2f %10.2f %12.1f %12s %10s\n", row.events, row.step, row.runs,
                    row.oursNet(), row.withReference ? qPrintable(QString::number(row.referenceNet(), 'f', 2)) : "SKIPPED",
                    row.withReference ? qPrintable(QStringLiteral("%1x").arg(ratio, 0, 'f', 2)) : "-", row.oursStart,
                    row.referenceStart, row.oursPeak,
                    row.withReference ? qPrintable(QString::number(row.referencePeak, 'f', 1)) : "-",
                    row.listed >= 0 ? qPrintable(QString::number(row.listed)) : "-");
        const QString what = QStringLiteral("%1 at %2 events").arg(QLatin1String(row.step)).arg(row.events);
        if (!row.ok) {
            failed << what + QStringLiteral(": a run failed, no figure to compare");
            continue;
        }
        if (!row.withReference)
            missed << what + QStringLiteral(": skipped, no reference to compare with (soffice from "
                                            "libreoffice-calc-nogui is not installed)");
        if (row.withReference && ratio > kRatio)
            missed << what + QStringLiteral(": %1x the reference's time (target at most %2x)").arg(ratio, 0, 'f', 2).arg(kRatio);
        if (row.oursPeak >= kLimitMiB)
            missed << what + QStringLiteral(": peak %1 MiB (target under %2 MiB)").arg(row.oursPeak, 0, 'f', 1).arg(kLimitMiB);
        if (row.listed >= 0 && row.listed != row.events)
            missed << what + QStringLiteral(": the list took in %1 of the %2 events").arg(row.listed).arg(row.events);
    }
    for (const QString& line : missed)
        std::printf("MISSED: %s\n", qPrintable(line));
    for (const QString& line : failed)
        printFailed(qPrintable(line));
    return exitStatus(failed.isEmpty(), missed.isEmpty());
}

double ownPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int measureAll(const QStringList& args)
{
    std::vector<int> counts;
    for (int i = 1; i < args.size(); ++i)
        counts.push_back(args.at(i).toInt());
    if (counts.empty())
        counts = {10000, 100000, kLarge};
    std::printf("== Growth: export XML, import XML and \"Zeitbuch - Form A\" to PDF, each run a process of its own "
                "(wall time in s, median; peak memory ru_maxrss in MiB, highest run; the measuring process holds "
                "%.1f MiB, below which no peak can show)\n"
                "   references: sqlite3 -json of the table; sqlite3 json_each into a table with the same columns and "
                "indexes in the default collation (the shell lacks our German one); LibreOffice Calc, CSV of the "
                "list's rows to PDF\n",
                ownPeakMiB());
    std::fflush(stdout);
    std::vector<Row> rows;
    for (const int events : counts) {
        const std::vector<Row> grown = growAt(QCoreApplication::applicationFilePath(), events);
        rows.insert(rows.end(), grown.begin(), grown.end());
    }
    return printTable(rows);
}

} // namespace

int main(int argc, char** argv)
{
    const QString step = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The measured steps run the program's own modules, which want a GUI application; the
    // measuring process stays without one, and small.
    if (step == QLatin1String("--formA") || ExchangeSteps::wantsApplication(step)) {
        ExchangeSteps::useOffscreenDisplay();
        const QApplication app(argc, argv);
        const QStringList args = app.arguments();
        if (step == QLatin1String("--formA"))
            return formAStep(args.at(2), args.at(3));
        return ExchangeSteps::run(args).value_or(2);
    }
    const QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (step == QLatin1String("--write-csv"))
        return writeListCsvStep(args.at(2), args.at(3));
    if (const std::optional<int> status = ExchangeSteps::run(args))
        return *status;
    return measureAll(args);
}
