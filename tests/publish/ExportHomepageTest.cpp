/*
 * Tests the homepage calendar export: the TfrmExportHomepage range dialog with its presets and
 * live count, ExportHomepageClipboard, and ExportHomepageFTP. ExportHomepageFTP writes
 * kalender.htm, kalender.php and kalender.db into ExportHomepage::folder() and then shows the FTP
 * dialog. The fixture fixes the clock at Wednesday 6 March 2024, 10:00 and enters seven events
 * between May 2023 and June 2024. UserDoor records each form and message; queued maps set dialog
 * fields by name, and a queued false cancels the form. kinds() and messages() reduce the recorded
 * prompts to lists for comparison.
 */
#include "database/ExchangeFixture.h"

#include "frame/QXFile.h"
#include "platform/system/Clock.h"
#include "publish/ExportHomepage.h"
#include "publish/HomepageCalendar.h"
#include "publish/HomepagePage.h"
#include "publish/TfrmExportHomepage.h"
#include "reports/PrintDateRangeBox.h"
#include "support/Sqlite3Shell.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace {

QDateTime at(int y, int m, int d, int h = 0, int n = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n));
}

TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// A school whose homepage events lie around Wednesday 6 March 2024, today.
class ExportHomepageTest : public ExchangeFixture {
  protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        Clock::setFixed(at(2024, 3, 6, 10, 0));
        // The fifth field is false only for Fortbildung, which no export shows. Klassenfahrt alone
        // has an end time, and Elternabend alone has the last field, which is shown as "Klasse 5".
        enter(QStringLiteral("Schule"),
              {{"Vorjahresfest", at(2023, 5, 1), "Fest", "", true, false, {}, {}, {}},
               {"Einschulung", at(2023, 8, 15, 9, 0), "Fest", "Aula", true, false, {}, {}, {}},
               {"Elternabend", at(2024, 3, 4, 19, 0), "Eltern", "Raum 12", true, false, {}, {}, "Klasse 5"},
               {"Fortbildung", at(2024, 3, 6, 14, 0), "Kollegium", "", false, false, {}, {}, {}},
               {"Nachtwanderung", at(2024, 3, 10, 23, 30), "Ausflug", "", true, false, {}, {}, {}},
               {"Klassenfahrt", at(2024, 3, 11, 8, 0), "Ausflug", "Harz", true, false, at(2024, 3, 15, 17, 0), {}, {}},
               {"Sommerfest <Basar> & Spiele", at(2024, 6, 21, 15, 0), "Fest", "Schulhof", true, false, {}, {}, {}}});
        QXSchuleObj->schulname1 = QStringLiteral("Grundschule Am Bäckerberg");
        QXSchuleObj->plz = QStringLiteral("20095");
        QXSchuleObj->ort = QStringLiteral("Hamburg");
        // Clearing after setup means only prompts raised by the test itself are counted.
        UserDoor::clear();
    }

    void TearDown() override
    {
        // Resetting the clock stops the fixed time from reaching other tests.
        Clock::reset();
        ExchangeFixture::TearDown();
    }

    // Names are appended directly, so folder() already ends in a separator.
    QString written(const QString& name) const { return ExportHomepage::folder() + name; }

    QStringList kinds() const
    {
        QStringList result;
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            result.append(prompt.kind == QLatin1String("message") || prompt.kind.startsWith(QLatin1String("form:"))
                              ? prompt.kind
                              : prompt.kind + QLatin1Char(' ') + prompt.text);
        return result;
    }

    QStringList messages() const
    {
        QStringList result;
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            if (!prompt.kind.startsWith(QLatin1String("form:")))
                result.append(prompt.text);
        return result;
    }
};

TEST_F(ExportHomepageTest, PresetsAndTheLiveCount)
{
    // Worked counts: the week of Wednesday 6 March runs from Monday the 4th to Sunday the 10th and
    // holds Elternabend and Nachtwanderung (23:30 on the 10th), so 2. The month adds Klassenfahrt
    // for 3, the year adds the Sommerfest for 4, and the school year adds Einschulung for 5.
    // Fortbildung never counts.
    const struct Case {
        const char* what;
        QVariantMap answer;
        TDateTime from;
        TDateTime to;
        const char* count;
        bool confirmed;
    } cases[] = {
        {"Heute", {{"pmnuDatum", "Heute"}}, day(2024, 3, 6), day(2024, 3, 6), "0 Einträge", false},
        {"Woche on a Wednesday, the last evening included", {{"pmnuDatum", "Woche"}}, day(2024, 3, 4),
         day(2024, 3, 10), "2 Einträge", true},
        {"Monat", {{"pmnuDatum", "Monat"}}, day(2024, 3, 1), day(2024, 3, 31), "3 Einträge", true},
        {"Quartal", {{"pmnuDatum", "Quartal"}}, day(2024, 1, 1), day(2024, 3, 31), "3 Einträge", true},
        {"Jahr", {{"pmnuDatum", "Jahr"}}, day(2024, 1, 1), day(2024, 12, 31), "4 Einträge", true},
        {"Schuljahr", {{"pmnuDatum", "Schuljahr"}}, day(2023, 8, 1), day(2024, 7, 31), "5 Einträge", true},
        {"Halbjahr", {{"pmnuDatum", "Halbjahr"}}, day(2024, 2, 1), day(2024, 7, 31), "4 Einträge", true},
        {"Alle: first to last start of the table", {{"pmnuDatum", "Alle"}}, day(2023, 5, 1), day(2024, 6, 21),
         "6 Einträge", true},
        {"one last day", {{"Anfangsdatum", QDate(2024, 3, 10)}, {"Enddatum", QDate(2024, 3, 10)}}, day(2024, 3, 10),
         day(2024, 3, 10), "1 Einträge", true},
        {"end before start", {{"Anfangsdatum", QDate(2024, 3, 10)}, {"Enddatum", QDate(2024, 3, 4)}},
         day(2024, 3, 10), day(2024, 3, 4), "0 Einträge", false},
    };
    // With zero entries OK is disabled and execute returns false despite the queued answer.
    // FADatum and FEDatum are checked only after a confirmation.
    for (const Case& c : cases) {
        TfrmExportHomepage dialog;
        UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(dialog.execute(), c.confirmed) << c.what;
        EXPECT_EQ(dialog.range->from(), c.from) << c.what;
        EXPECT_EQ(dialog.range->to(), c.to) << c.what;
        EXPECT_EQ(dialog.lbAnzahl->text(), QString::fromUtf8(c.count)) << c.what;
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.confirmed) << c.what;
        if (c.confirmed) {
            EXPECT_EQ(dialog.FADatum, c.from) << c.what;
            EXPECT_EQ(dialog.FEDatum, c.to) << c.what;
        }
    }
}

TEST_F(ExportHomepageTest, ChangingTheEndDateCountsAtOnce)
{
    TfrmExportHomepage dialog;
    // Setting FADatum and FEDatum before execute presets the range, here just today.
    dialog.FADatum = day(2024, 3, 6);
    dialog.FEDatum = day(2024, 3, 6);
    UserDoor::queueAnswer(false);
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(dialog.lbAnzahl->text(), QStringLiteral("0 Einträge"));
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    // The count is red while nothing is selected.
    EXPECT_EQ(dialog.lbAnzahl->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Changing the end date recounts at once: the count turns black, OK is enabled and FEDatum
    // follows, all without another execute.
    dialog.Enddatum->setDate(QDate(2024, 3, 10));
    EXPECT_EQ(dialog.lbAnzahl->text(), QStringLiteral("1 Einträge"));
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_EQ(dialog.lbAnzahl->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dialog.FEDatum, day(2024, 3, 10));
}

TEST_F(ExportHomepageTest, ClipboardGetsTheCalendarOfTheChosenRange)
{
    // The clipboard is set first so a cancelled command can be shown to leave it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    UserDoor::queueAnswer(QVariantMap{{"pmnuDatum", "Woche"}, {"eTitel", "Termine für Eltern"}});
    ASSERT_TRUE(ExportHomepageClipboard(nullptr));

    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    // The text splits on CRLF into 7 parts: heading, table tag, header row, two event rows, the
    // closing tag, and the empty part after the final CRLF.
    ASSERT_EQ(lines.size(), 7) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("<p><b>Termine für Eltern</b></p>"));
    EXPECT_TRUE(lines[3].contains(QStringLiteral(">Mo</td><td class=\"ztbZ\">04.03.24<"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("Elternabend<br><span class=\"ztbS\">Klasse 5</span>")));
    // Nachtwanderung shows its start time after a line break.
    EXPECT_TRUE(lines[4].contains(QStringLiteral("Nachtwanderung<span class=\"ztbS\"><BR>23:30 Uhr</span>")));
    EXPECT_EQ(lines[5], QStringLiteral("</table>"));
    EXPECT_EQ(lines[6], QString());
    // Only the range form is shown; the clipboard command adds no message.
    EXPECT_EQ(kinds(), QStringList({"form:TfrmExportHomepage"}));
    EXPECT_EQ(UserDoor::shown().first().text, QStringLiteral("HTML-Kalender für Homepage kopieren"));
}

TEST_F(ExportHomepageTest, CancelledRangeLeavesClipboardAndFilesAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    UserDoor::queueAnswer(false);
    // A queued false cancels each command. FTP then writes no file and shows no FTP dialog, as the
    // two recorded forms confirm.
    EXPECT_FALSE(ExportHomepageClipboard(nullptr));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    UserDoor::queueAnswer(false);
    ExportHomepageFTP(nullptr);
    EXPECT_FALSE(QFile::exists(written(ExportHomepage::HtmlFile)));
    EXPECT_EQ(kinds(), QStringList({"form:TfrmExportHomepage", "form:TfrmExportHomepage"}));
}

TEST_F(ExportHomepageTest, FilesFromTheTemplateForTheSchoolYear)
{
    const QByteArray templateBytes = "\xEF\xBB\xBF<html><head><title>{Titel}</title></head>\n<body><h1>{Titel}</h1>\n"
                                     "<p>{Schulname1}, {PLZ} {Ort}, {Schuljahr}</p>\n{Kalender}\n"
                                     "<p>Stand {Datum}</p></body></html>\n";
    temp.write(QStringLiteral("prog/kalendervorlage.htm"), templateBytes);
    // The title contains <, & and >, to show they are escaped in the page.
    UserDoor::queueAnswer(QVariantMap{{"eTitel", "Schuljahr 2023/2024 <&>"}});
    ExportHomepageFTP(nullptr);
    EXPECT_EQ(kinds(), QStringList({"form:TfrmExportHomepage", "form:TfrmFTPTransfer"})) << messages().join('|').toStdString();
    EXPECT_EQ(UserDoor::shown().first().text, QStringLiteral("Kalender zur Homepage übertragen"));
    // No preset is queued, so the detail shows the school-year range and its 5 entries.
    EXPECT_TRUE(UserDoor::shown().first().detail.startsWith(QStringLiteral("01.08.2023 - 31.07.2024 | 5 Einträge")));

    const QString calendar =
        QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
                       "<tr valign=\"top\"><td class=\"ztbT\" width=\"25px\">Tag</td><td class=\"ztbT\" "
                       "width=\"80px\">Datum</td><td class=\"ztbT\">Ereignis</td></tr>\r\n");
    const QByteArray html = ExchangeFixture::fileBytes(written(QStringLiteral("kalender.htm")));
    const QString heading = QStringLiteral("Schuljahr 2023/2024 &lt;&amp;&gt;");
    // The template's LF line ends become CRLF and its placeholders are filled. The title is
    // escaped as &lt;&amp;&gt;, and the ä in the school name becomes &auml;.
    EXPECT_TRUE(html.startsWith(QByteArray("\xEF\xBB\xBF<html><head><title>") + heading.toUtf8() + "</title></head>\r\n"
                                "<body><h1>" + heading.toUtf8() + "</h1>\r\n<p>Grundschule Am B&auml;ckerberg, 20095 "
                                "Hamburg, 2023/2024</p>\r\n" + calendar.toUtf8()))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith("</table>\r\n<p>Stand 06.03.2024</p></body></html>\r\n"));
    // The header row uses class ztbT, so only the five event rows are counted.
    EXPECT_EQ(html.count("<tr valign=\"top\"><td class=\"ztbZ\">"), 5);
    EXPECT_TRUE(html.contains("Sommerfest &lt;Basar&gt; &amp; Spiele"));
    // An event over several days shows its end date after a line break.
    EXPECT_TRUE(html.contains("<td class=\"ztbZ\">Mo</td><td class=\"ztbZ\">11.03.24<BR>- 15.03.</td>"));
    EXPECT_FALSE(html.contains("Fortbildung"));
    // Fortbildung is left out because of its flag, and Vorjahresfest because it lies before the
    // school year.
    EXPECT_FALSE(html.contains("Vorjahresfest"));

    const QByteArray php = ExchangeFixture::fileBytes(written(QStringLiteral("kalender.php")));
    // The PHP file ignores the template: it starts with the escaped heading and the same table,
    // and is compared as Latin-1.
    EXPECT_TRUE(php.startsWith(("<p><b>" + heading + "</b></p>\r\n" + calendar).toLatin1())) << php.toStdString();
    // Unlike the template's "Stand", the PHP file writes "Stand:" with a colon.
    EXPECT_TRUE(php.endsWith("</table>\r\n<p>Stand: 06.03.2024</p>\r\n"));
    EXPECT_FALSE(php.contains("<?"));

    EXPECT_EQ(sqlite3Shell(written(QStringLiteral("kalender.db")),
                           {QStringLiteral("SELECT Ereignis FROM Kalenderdaten ORDER BY Startdatum")}),
              QStringLiteral("Einschulung\nElternabend\nNachtwanderung\nKlassenfahrt\nSommerfest <Basar> & Spiele"));
    // No temporary files are left in the export folder after writing.
    EXPECT_TRUE(ExchangeFixture::temporariesIn(ExportHomepage::folder()).isEmpty());
}

TEST_F(ExportHomepageTest, WithoutTemplateTheBuiltInPageAfterAMessage)
{
    UserDoor::queueAnswer(QVariantMap{{"pmnuDatum", "Woche"}});
    ExportHomepageFTP(nullptr);
    // A missing template gives one error message, after which the built-in page is written and the
    // FTP dialog still follows.
    EXPECT_EQ(messages(), QStringList({"Fehler: Die Kalendervorlage wurde nicht gefunden."}));
    EXPECT_EQ(UserDoor::shown().constLast().kind, QStringLiteral("form:TfrmFTPTransfer"));
    const QByteArray html = ExchangeFixture::fileBytes(written(QStringLiteral("kalender.htm")));
    EXPECT_TRUE(html.startsWith("<p><b>Schuljahr 2023/2024</b></p>\r\n<table"));
    // Without a template, the HTML and PHP files are byte-identical.
    EXPECT_EQ(html, ExchangeFixture::fileBytes(written(QStringLiteral("kalender.php"))));
    // The Woche preset selects the two events of the current week.
    EXPECT_EQ(html.count("<tr valign=\"top\"><td class=\"ztbZ\">"), 2);
}

TEST_F(ExportHomepageTest, APageBeyondAWebPagesSizeIsRefusedAndTheLastExportStays)
{
    const QStringList files{ExportHomepage::HtmlFile, ExportHomepage::PhpFile, ExportHomepage::DbFile};
    UserDoor::queueAnswer(QVariantMap{{"pmnuDatum", "Woche"}});
    ExportHomepageFTP(nullptr);
    QList<QByteArray> before;
    for (const QString& file : files)
        before.append(ExchangeFixture::fileBytes(written(file)));
    // This first export must have produced files, so the comparison after the refusal means
    // something.
    ASSERT_FALSE(before.first().isEmpty());
    UserDoor::clear();

    // Nearly 1 MB of "{Kalender}": with the five events of the school year some 200 MB.
    const QByteArray repeated = QByteArray("{Kalender}").repeated(HomepagePage::MaxTemplateBytes / 10);
    temp.write(QStringLiteral("prog/kalendervorlage.htm"), repeated);
    UserDoor::queueAnswer(QVariantMap{{"pmnuDatum", "Schuljahr"}});
    ExportHomepageFTP(nullptr);
    // The error ends the command: no FTP dialog follows.
    EXPECT_EQ(UserDoor::shown().constLast().kind, QStringLiteral("error"));
    EXPECT_EQ(messages(),
              QStringList({"Fehler: Die Seite „kalender.htm“ würde größer als 64 MB und wird nicht angelegt, so groß "
                           "kann eine Webseite nicht sein. Es wird nichts geschrieben und nichts übertragen.\r\n\r\n"
                           "Bitte prüfen Sie, wie oft die Kalendervorlage Platzhalter wie {Kalender} enthält, oder "
                           "wählen Sie einen kürzeren Zeitraum."}));
    // After the refusal, all three files still hold the bytes of the first export.
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(ExchangeFixture::fileBytes(written(files[i])), before[i]) << files[i].toStdString();
    EXPECT_TRUE(ExchangeFixture::temporariesIn(ExportHomepage::folder()).isEmpty());
}

TEST_F(ExportHomepageTest, TheShippedTemplateHoldsEveryPlaceholder)
{
    // ZB_TEST_DATA must be set; the resources folder is found relative to it.
    const QString shipped = qEnvironmentVariable("ZB_TEST_DATA") + QStringLiteral("/../../resources/homepage/");
    QString error;
    const HomepagePage page = HomepagePage::fromTemplate(shipped + ExportHomepage::TemplateFile, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Reading the shipped template must detect UTF-8 and report no error.
    EXPECT_EQ(page.encoding, AnsiText::Encoding::Utf8);
    for (const char* placeholder : {"{Titel}", "{Schuljahr}", "{Schulname1}", "{PLZ}", "{Ort}", "{Datum}", "{Kalender}"})
        EXPECT_TRUE(page.text.contains(QLatin1String(placeholder))) << placeholder;
    EXPECT_TRUE(page.text.startsWith(QStringLiteral("<!DOCTYPE html>")));
}

TEST_F(ExportHomepageTest, EachInstanceUploadsFromItsOwnFolderThatOutlivesAnotherOne)
{
    const QStringList files{ExportHomepage::HtmlFile, ExportHomepage::PhpFile, ExportHomepage::DbFile};
    TQXProg* first = QXProgObj;
    // QXProgObj is global, so the guard restores the first instance even when an assertion returns
    // early.
    const auto restore = qScopeGuard([first] { QXProgObj = first; });
    auto second = std::make_unique<TQXProg>(progFile());
    second->GetVersionInfo();
    // The second instance shares the data folder but gets its own temporary folder.
    second->setDataDir(first->DataDir());
    ASSERT_TRUE(second->CreateProgTempDir());

    const struct {
        TQXProg* instance;
        const char* title;
    } runs[] = {{first, "Erste"}, {second.get(), "Zweite"}};
    for (const auto& run : runs) {
        // Switching QXProgObj switches ExportHomepage::folder(), so each run writes into its own
        // instance's folder.
        QXProgObj = run.instance;
        UserDoor::queueAnswer(QVariantMap{{"pmnuDatum", "Woche"}, {"eTitel", run.title}});
        ExportHomepageFTP(nullptr);
        for (const QString& file : files)
            EXPECT_TRUE(QFile::exists(written(file))) << run.title << ' ' << file.toStdString();
    }
    QXProgObj = first;
    EXPECT_NE(ExportHomepage::folder(), AddBackslash(second->TMPDir));

    // The second instance ends while the first still has its files to upload.
    const QString secondFolder = second->TMPDir;
    // Destroying the second instance removes its temporary folder, while the first instance's
    // files remain.
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(secondFolder));
    for (const QString& file : files)
        EXPECT_TRUE(QFile::exists(written(file))) << file.toStdString();
    // The first instance's page still holds its own title, so the second run did not overwrite it.
    EXPECT_TRUE(ExchangeFixture::fileBytes(written(ExportHomepage::HtmlFile)).contains("Erste"));
}

TEST_F(ExportHomepageTest, WithoutAPrivateFolderNothingIsWritten)
{
    // Without the instance's temporary folder, the export must stop with a message.
    QXProgObj->DeleteProgTempDir();
    UserDoor::queueAnswer(QVariantMap{{"pmnuDatum", "Woche"}});
    ExportHomepageFTP(nullptr);
    EXPECT_EQ(messages(), QStringList({"Das Programm hat keinen eigenen Ordner für temporäre Dateien, "
                                       "darum können die Kalenderdateien nicht angelegt werden."}));
    EXPECT_TRUE(QDir(temp.path()).entryList({"kalender*"}, QDir::Files).isEmpty());
    // QDir() is the current working directory; no kalender file may appear there either.
    EXPECT_TRUE(QDir().entryList({"kalender*"}, QDir::Files).isEmpty());
}

} // namespace
