/*
 * Sets up and tears down the shared print test state and reads results back for the print tests.
 * It reads the rows of the print query, the recorded form prompts and the table handed to the
 * preview, and it reads the text and page count of a PDF through the pdftotext and pdfinfo
 * command-line programs. SetUp builds the database "Schule" with six events around March 2024,
 * opens it, and then clears UserDoor so only the test's own prompts are recorded.
 */
#include "PrintFixture.h"

#include "database/PrintSelection.h"
#include "platform/system/Clock.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QDateTime at(int y, int m, int d, int h, int n)
{
    return QDateTime(QDate(y, m, d), QTime(h, n));
}

// Waits at most 60 seconds and returns only standard output, which is empty if the program cannot
// be started.
QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void resetPrintSelection()
{
    ClearPrintSelection();
    PrintBemerkung = false;
    PrintText = false;
}

} // namespace

void PrintFixture::SetUp()
{
    DataModuleFixture::SetUp();
    // Fixing today to 15 March 2024 keeps any date the code derives from the clock stable.
    Clock::setFixed(at(2024, 3, 15, 10, 0));
    resetPrintSelection();
    makeDatabase(QStringLiteral("Schule"));
    // The first and the last lie just outside March; the 23:30 event on its last day inside.
    addEvents(QStringLiteral("Schule"),
              {{"Elternabend", at(2024, 2, 29, 19, 0), "Treffen", "Aula", false, true},
               {"Sportfest", at(2024, 3, 1, 0, 0), "Sport", "Turnhalle", true, false},
               {"Konzert", at(2024, 3, 12, 18, 0), "Fest", "Aula", true, true},
               {"Lesung", at(2024, 3, 20, 10, 0), "Fest", "Bücherei", false, false},
               {"Nachtwanderung", at(2024, 3, 31, 23, 30), "Ausflug", QString(), true, true},
               {"Osterfeier", at(2024, 4, 1, 0, 0), "Fest", "Aula", true, false}});
    ASSERT_TRUE(open(QStringLiteral("Schule")));
    UserDoor::clear();
}

void PrintFixture::TearDown()
{
    // Reset again after each test, because print code writes these globals.
    resetPrintSelection();
    Clock::reset();
    DataModuleFixture::TearDown();
}

TDateTime PrintFixture::day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

QStringList PrintFixture::printedTitles()
{
    QStringList titles;
    Query& query = dmData->QYPrint;
    // Walks the whole query from the first row, so it leaves the query at its end.
    for (query.first(); !query.eof(); query.next())
        titles.append(query.fieldByName(QStringLiteral("Ereignis")).asString());
    return titles;
}

QList<UserDoor::Prompt> PrintFixture::forms(const QString& form)
{
    QList<UserDoor::Prompt> found;
    for (const UserDoor::Prompt& p : UserDoor::shown()) {
        if (p.kind == QStringLiteral("form:") + form)
            found.append(p);
    }
    return found;
}

QStringList PrintFixture::previewColumn(const QString& field)
{
    const QList<UserDoor::Prompt> previews = forms(QStringLiteral("TfrmPreviewFR"));
    if (previews.isEmpty())
        return {};
    // The preview detail is tab-separated text whose first line holds the column names.
    QStringList lines = previews.last().detail.split(QLatin1Char('\n'));
    // An unknown field gives index -1, and value(-1) then yields an empty string for every row.
    const int column = lines.takeFirst().split(QLatin1Char('\t')).indexOf(field);
    QStringList values;
    for (const QString& line : lines)
        values.append(line.split(QLatin1Char('\t')).value(column));
    return values;
}

QString PrintFixture::pdfText(const QString& file)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

int PrintFixture::pdfPages(const QString& file)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s*(\\d+)"));
    // If the output has no page line, the capture is empty and toInt returns 0.
    return pages.match(run(QStringLiteral("pdfinfo"), {file})).captured(1).toInt();
}
