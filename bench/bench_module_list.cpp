// The module list print: a collection of 5,000 text modules with texts of up to 2,000
// characters, laid out by the print preview (query, variables, layout) and written as a PDF
// file; beside it Qt's QTextDocument printing the same rows as an HTML table into a PDF, the two
// in turns. Our PDF is synced before the writer ends (the file, then its folder); the
// reference's PDF is synced the same way within its time.
// Target: the preview and PDF take at most the time of QTextDocument.
// Run: bench_module_list [modules]
#include "Interleaved.h"
#include "Missed.h"
#include "PdfPages.h"
#include "SyncedOutput.h"
#include "frame/QXDB.h"
#include "frame/QXProg.h"
#include "library/TQXTextbausteine.h"
#include "library/TfrmTBPreviewFR.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/widgets/UserDoor.h"

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {


// A text of about length characters, cut after a word.
QString moduleText(int length)
{
    // Built once and reused on every call; it is a sentence with single spaces between words, so
    // the cut in the return always lands on a word boundary.
    static const QString sentence = QStringLiteral("Sie arbeitet im Unterricht aufmerksam mit, hilft anderen gern "
                                                   "und bringt eigene Ideen in die Gruppenarbeit ein. ");
    // Repeating the sentence length / size + 1 times always yields at least length characters, so
    // left(length) is never short: for length 40 one copy is enough.
    QString text = sentence.repeated(length / int(sentence.size()) + 1).left(length);
    // The text is cut back to the last space, so the result is a little shorter than length and
    // never ends inside a word.
    return text.left(text.lastIndexOf(QLatin1Char(' '))).trimmed();
}

// Inserts modules rows into collection 1 with one prepared statement inside a single transaction,
// changing only the parameters on each row.
void fillCollection(Database& database, int modules)
{
    static const char* const areas[] = {"Deutsch", "Mathematik", "Sachunterricht", "Sport", "Kunst", "Musik"};
    database.startTransaction();
    Query query(&database);
    query.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, KZ, Text, Fachbereich, Wertung, Pos) "
                                "VALUES (1, 0, :KZ, :T, :B, :W, :P)"));
    for (int i = 0; i < modules; ++i) {
        // The five-digit zero padding makes KZ sort as text in the same order as the numbers up to
        // 99999: i = 7 gives "TB00007".
        query.paramByName(QStringLiteral("KZ")).setAsString(QStringLiteral("TB%1").arg(i, 5, 10, QLatin1Char('0')));
        // Text lengths spread over 40 to 1999: i = 1 gives 40 + 379 = 419, and i = 6 gives 40 +
        // 2274 % 1960 = 354.
        query.paramByName(QStringLiteral("T")).setAsString(moduleText(40 + (i * 379) % 1960));
        query.paramByName(QStringLiteral("B")).setAsString(QString::fromLatin1(areas[i % 6]));
        query.paramByName(QStringLiteral("W")).setAsInteger(i % 10);
        query.paramByName(QStringLiteral("P")).setAsFloat(i);
        query.execSql();
    }
    // A single commit after the loop, so the rows are written all at once.
    database.commit();
}

// Walks the open query from first to eof and builds one table row per module. Every text is
// HTML-escaped, so characters such as < in a module stay text.
QString htmlTable(Query& query)
{
    QString html = QStringLiteral("<html><body style=\"font-family:Arial\"><h2>Textbausteine</h2>"
                                  "<table width=\"100%\" border=\"1\" cellspacing=\"0\">"
                                  "<tr><th>Kürzel</th><th>Text</th><th>Fachbereich</th><th></th></tr>");
    for (query.first(); !query.eof(); query.next()) {
        // A Wertung of 0 leaves the last cell empty rather than showing 0.
        const int wertung = query.fieldByName(QStringLiteral("Wertung")).asInteger();
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(query.fieldByName(QStringLiteral("KZ")).asString().toHtmlEscaped(),
                         query.fieldByName(QStringLiteral("Text")).asString().toHtmlEscaped(),
                         query.fieldByName(QStringLiteral("Fachbereich")).asString().toHtmlEscaped(),
                         wertung > 0 ? QString::number(wertung) : QString());
    }
    return html + QStringLiteral("</table></body></html>");
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is set only when the caller has not chosen a platform, so an explicit setting is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument turns into 0 through toInt, which gives an empty collection.
    const int modules = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    // Settings, the program folder and the database all live in this folder and are removed with
    // it when main returns.
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    UserDoor::setScripted(true);
    QXProgObj = new TQXProg(home.path() + QStringLiteral("/prog/jwd-zeitbuch"));
    QXProgObj->GetVersionInfo();

    Session session(QString::fromLatin1(QXDBSessionName));
    Database database(&session, QString::fromLatin1(QXDBDataBaseName));
    database.setDirectory(home.path() + QStringLiteral("/"));
    database.connect();
    QXTextbausteineInitialization();
    TQXTextbausteine& tb = *QXTextbausteineObj;
    // When Setup fails nothing has been timed, so the run is reported as failed.
    if (!tb.Setup()) {
        printFailed("module list print: the collection cannot be set up");
        return exitStatus(false, false);
    }
    fillCollection(database, modules);
    tb.SetSammlungen();
    tb.SetFachbereiche();

    const QString reportFile = home.filePath(QStringLiteral("Textbausteine.pdf"));
    const QString documentFile = home.filePath(QStringLiteral("Dokument.pdf"));
    // Each run builds a new preview. Because of &&, a failed prepare skips the PDF writer and
    // counts as a failed run.
    const auto report = [&] {
        TfrmTBPreviewFR preview(tb);
        return preview.prepare() &&
               ReportPdfWriter::write(preview.report(), reportFile,
                                      {QStringLiteral("Textbausteinsammlung"), QString(), QStringLiteral("JWD"),
                                       QXProgObj->PName, QXProgObj->PName},
                                      nullptr);
    };
    const auto document = [&] {
        Query query(&database);
        // Rows are ordered by area, then code, then position.
        query.setSql(QStringLiteral("SELECT * FROM Textbausteine WHERE SammlungID=1 ORDER BY Fachbereich,KZ,\"Pos\""));
        query.open();
        QTextDocument html;
        html.setHtml(htmlTable(query));
        {
            QPdfWriter writer(documentFile);
            writer.setPageSize(QPageSize(QPageSize::A4));
            html.print(&writer);
        }
        return SyncedOutput::file(documentFile);
    };
    Interleaved times;
    // Runs each side 3 times in turns; if either lambda returns false on any run, the whole
    // comparison fails.
    if (!times.run(3, report, document)) {
        printFailed("module list print beside QTextDocument");
        return exitStatus(false, false);
    }
    // The medians are given in seconds; multiplying by 1000 gives milliseconds.
    const double reportMs = times.oursMedian() * 1000;
    const double documentMs = times.referenceMedian() * 1000;

    std::printf("== Module list print: preview and PDF vs QTextDocument printing an HTML table to PDF, %d modules, "
                "median of 3 runs each in turns, ms\n",
                modules);
    std::printf("%-34s %8s %10s\n", "", "pages", "ms");
    std::printf("%-34s %8d %10.1f\n", "preview (query, layout) + PDF", pdfPages(reportFile), reportMs);
    std::printf("%-34s %8d %10.1f\n", "QTextDocument HTML table, synced", pdfPages(documentFile), documentMs);
    // A tie counts as meeting the target.
    const bool met = reportMs <= documentMs;
    std::printf("preview / QTextDocument: %.2fx (target: at most 1x)%s\n", reportMs / documentMs, missedMark(met));
    times.printRuns({"preview + PDF", "QTextDocument"});
    // Teardown runs in reverse order of setup: the module collection first, then the database,
    // then the program object.
    QXTextbausteineFinalization();
    database.disconnect();
    delete QXProgObj;
    return exitStatus(true, met);
}
