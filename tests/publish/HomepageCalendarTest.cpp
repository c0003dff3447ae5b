/*
 * Checks the HTML that HomepageCalendar builds from exchange events: single table rows for the
 * saved calendar file and for the clipboard, the whole file calendar or clipboard text around
 * them, and the filling of page templates with escaped placeholder values. The helpers build
 * events marked for the homepage and the expected three-cell rows, so each case is just an event
 * and the markup it must produce. The last tests check that filling is refused by the size of the
 * result before any text is built, and that page values are read from the school record and the
 * clock.
 */
#include <gtest/gtest.h>

#include "database/TQXSchule.h"
#include "platform/system/Clock.h"
#include "publish/HomepageCalendar.h"

#include <limits>

namespace {

// The largest possible size, so fillPage never refuses and its optional result can be unwrapped
// with value().
constexpr qsizetype NoLimit = std::numeric_limits<qsizetype>::max();

// Hour and minute default to midnight, and the cases expect a midnight start to show no time in
// the row.
TDateTime at(int y, int m, int d, int h = 0, int n = 0)
{
    return DateTimeValue::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, n)));
}

// An end of 0 is how the cases give an event with no end; every event is marked for the homepage
// so none is left out.
ExchangeEvent event(const char* title, TDateTime start, TDateTime ende = 0, const char* text = "",
                    const char* ort = "")
{
    ExchangeEvent e;
    e.ereignis = QString::fromUtf8(title);
    e.start = start;
    e.ende = ende;
    e.text = QString::fromUtf8(text);
    e.ort = QString::fromUtf8(ort);
    e.homepage = true;
    return e;
}

// Builds the expected file row: weekday abbreviation, date and the event cell, each with class
// ztbZ inside a row aligned to the top.
QString cells(const char* tag, const char* datum, const char* ereignis)
{
    return QStringLiteral("<tr valign=\"top\"><td class=\"ztbZ\">%1</td><td class=\"ztbZ\">%2</td><td "
                          "class=\"ztbZ\">%3</td></tr>")
        .arg(QString::fromUtf8(tag), QString::fromUtf8(datum), QString::fromUtf8(ereignis));
}

// Worked example from the first case: start 3 Mar 2024 18:00 and end 5 Mar 20:30 give the date
// "03.03.24<BR>- 05.03." and the time "18:00 - 20:30 Uhr". An end equal to or before the start
// shows only the start time, and an end day before the start day shows only the start date.
// Umlauts and ß become named entities, other non-ASCII letters become numeric references by code
// point (the emoji as one reference, 128512, not two halves), both CRLF and LF become <BR>, and
// dates before 1900 still get a weekday and a two-digit year.
TEST(HomepageCalendar, RowsOfTheFileCalendar)
{
    const struct Case {
        const char* what;
        ExchangeEvent event;
        QString row;
    } cases[] = {
        {"several days, a time span, a place and a short text",
         event("Klassenfahrt", at(2024, 3, 3, 18, 0), at(2024, 3, 5, 20, 30), "Elternabend", "Aula"),
         cells("So", "03.03.24<BR>- 05.03.",
               "Klassenfahrt<br><span class=\"ztbS\">Elternabend</span><span class=\"ztbS\"><BR>18:00 - 20:30 "
               "Uhr</span><BR><span class=\"ztbS\">Aula</span>")},
        {"no time, no text, no place", event("Zeugnisse", at(2024, 7, 10)), cells("Mi", "10.07.24", "Zeugnisse")},
        {"end time not after the start time", event("Konzert", at(2024, 3, 12, 18, 0), at(2024, 3, 12, 18, 0)),
         cells("Di", "12.03.24", "Konzert<span class=\"ztbS\"><BR>18:00 Uhr</span>")},
        {"end time before the start time", event("Konzert", at(2024, 3, 12, 18, 0), at(2024, 3, 12, 9, 15)),
         cells("Di", "12.03.24", "Konzert<span class=\"ztbS\"><BR>18:00 Uhr</span>")},
        {"end day before the start day", event("Fest", at(2024, 3, 12), at(2024, 3, 10)),
         cells("Di", "12.03.24", "Fest")},
        {"umlauts and ß in title, text and place", event("Schüler-Äktion", at(2024, 3, 4), 0, "Grüße", "Straße"),
         cells("Mo", "04.03.24",
               "Sch&uuml;ler-&Auml;ktion<br><span class=\"ztbS\">Gr&uuml;&szlig;e</span><BR><span "
               "class=\"ztbS\">Stra&szlig;e</span>")},
        {"markup characters are text", event("<b>A & B</b> \"x\"", at(2024, 3, 4), 0, "1 < 2", "R&D"),
         cells("Mo", "04.03.24",
               "&lt;b&gt;A &amp; B&lt;/b&gt; &quot;x&quot;<br><span class=\"ztbS\">1 &lt; 2</span><BR><span "
               "class=\"ztbS\">R&amp;D</span>")},
        {"a script stays text", event("<script>alert(1)</script>", at(2024, 3, 4)),
         cells("Mo", "04.03.24", "&lt;script&gt;alert(1)&lt;/script&gt;")},
        {"placeholders in a text are not filled", event("{ZTB_Ort}{ZTB_Datum}", at(2024, 3, 4), 0, "{ZTB_Zeit}", "Hof"),
         cells("Mo", "04.03.24",
               "{ZTB_Ort}{ZTB_Datum}<br><span class=\"ztbS\">{ZTB_Zeit}</span><BR><span class=\"ztbS\">Hof</span>")},
        {"line breaks in the short text", event("Fest", at(2024, 3, 4), 0, "Zeile 1\r\nZeile 2\nZeile 3"),
         cells("Mo", "04.03.24", "Fest<br><span class=\"ztbS\">Zeile 1<BR>Zeile 2<BR>Zeile 3</span>")},
        {"before 1900 without an end", event("Fest", at(1899, 12, 29, 6, 0)),
         cells("Fr", "29.12.99", "Fest<span class=\"ztbS\"><BR>06:00 Uhr</span>")},
        {"before 1900 over two days", event("Fest", at(1899, 12, 28), at(1899, 12, 29)),
         cells("Do", "28.12.99<BR>- 29.12.", "Fest")},
        {"other letters as references", event("Café – Ω 😀", at(2024, 3, 4)),
         cells("Mo", "04.03.24", "Caf&#233; &#8211; &#937; &#128512;")},
    };
    // c.what names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(HomepageCalendar::fileRow(c.event), c.row) << c.what;
}

// A clipboard row has the class ztbR where a file row aligns to the top; the escaping is the same,
// so with an empty text only the start time and the place follow the title.
TEST(HomepageCalendar, ClipboardRowsDifferOnlyInTheirMarkup)
{
    const ExchangeEvent e = event("Sommerfest & Basar", at(2024, 6, 21, 15, 0), 0, "", "Schulhof");
    EXPECT_EQ(HomepageCalendar::clipboardRow(e),
              QStringLiteral("<tr class=\"ztbR\"><td class=\"ztbZ\">Fr</td><td class=\"ztbZ\">21.06.24</td><td "
                             "class=\"ztbZ\">Sommerfest &amp; Basar<span class=\"ztbS\"><BR>15:00 Uhr</span><BR><span "
                             "class=\"ztbS\">Schulhof</span></td></tr>"));
}

// With no events the file calendar is the single line of the empty message, not a table. Otherwise
// it is the table tag, the header row, one fileRow per event in list order and the closing tag, so
// two events give five lines.
TEST(HomepageCalendar, FileCalendarAndItsEmptyForm)
{
    EXPECT_EQ(HomepageCalendar::fileCalendar({}),
              QStringList({"<BR><BR>Zur Zeit ist kein Eintrag im Kalender vorhanden.<BR><BR><BR>"}));
    const QList<ExchangeEvent> events{event("Eins", at(2024, 3, 4)), event("Zwei", at(2024, 3, 5))};
    const QStringList lines = HomepageCalendar::fileCalendar(events);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"3\">");
    EXPECT_EQ(lines[1], "<tr valign=\"top\"><td class=\"ztbT\" width=\"25px\">Tag</td><td class=\"ztbT\" "
                        "width=\"80px\">Datum</td><td class=\"ztbT\">Ereignis</td></tr>");
    EXPECT_EQ(lines[2], HomepageCalendar::fileRow(events[0]));
    EXPECT_EQ(lines[3], HomepageCalendar::fileRow(events[1]));
    EXPECT_EQ(lines[4], "</table>");
}

// start ends in CRLF, so each expected text is the optional heading paragraph, start, the rows and
// then CRLF before the closing tag.
TEST(HomepageCalendar, ClipboardText)
{
    const QString start = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" class=\"kalender\">\r\n"
                          "<tr><th class=\"ztbT\" width=\"25px\">Tag</th><th class=\"ztbT\" width=\"80px\">Datum</th>"
                          "<th class=\"ztbT\">Ereignis</th></tr>\r\n";
    const ExchangeEvent e = event("Tag der offenen Tür", at(2024, 1, 20, 10, 0));
    const struct Case {
        const char* what;
        QList<ExchangeEvent> events;
        const char* heading;
        QString text;
    } cases[] = {
        {"heading escaped but not converted", {e}, "Schuljahr 2023/2024 für <Eltern> & Schüler",
         "<p><b>Schuljahr 2023/2024 für &lt;Eltern&gt; &amp; Schüler</b></p>\r\n" + start
             + HomepageCalendar::clipboardRow(e) + "\r\n</table>\r\n"},
        {"no heading", {e}, "", start + HomepageCalendar::clipboardRow(e) + "\r\n</table>\r\n"},
        {"no events: the header row alone", {}, "", start + "</table>\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomepageCalendar::clipboardText(c.events, QString::fromUtf8(c.heading)), c.text) << c.what;
    // Rows, unlike the heading, turn umlauts into entities.
    EXPECT_TRUE(HomepageCalendar::clipboardRow(e).contains("T&uuml;r"));
}

// Every occurrence of each placeholder is replaced, and values are escaped and converted to
// entities. Inserted values are not searched again, so the {Kalender} inside the title stays as it
// is. Names match case-sensitively, so {titel} is left alone. From today, 5 Mar 2024, {Datum}
// becomes 05.03.2024 and {Schuljahr} becomes 2023/2024. The calendar lines are inserted unescaped
// and joined with CRLF.
TEST(HomepageCalendar, PagePlaceholdersEverywhereOnce)
{
    HomepageCalendar::PageValues values;
    values.titel = QStringLiteral("Termine <2024> & mehr für {Kalender}");
    values.schulname1 = QStringLiteral("Grundschule \"Am Bäckerberg\"");
    values.plz = QStringLiteral("12345");
    values.ort = QStringLiteral("Fürth {Datum}");
    values.today = at(2024, 3, 5);
    values.kalender = {QStringLiteral("<table>"), QStringLiteral("</table>")};
    const QString page = "{Titel}|{Titel}|{Schuljahr}|{Schulname1}|{PLZ}|{Ort}|{Datum}|{Kalender}|{Kalender}|{titel}";
    EXPECT_EQ(HomepageCalendar::fillPage(page, values, NoLimit).value(),
              "Termine &lt;2024&gt; &amp; mehr f&uuml;r {Kalender}|Termine &lt;2024&gt; &amp; mehr f&uuml;r {Kalender}|"
              "2023/2024|Grundschule &quot;Am B&auml;ckerberg&quot;|12345|F&uuml;rth {Datum}|05.03.2024|"
              "<table>\r\n</table>|<table>\r\n</table>|{titel}");
    // A page without placeholders comes back unchanged.
    EXPECT_EQ(HomepageCalendar::fillPage(QStringLiteral("<p>ohne Kalender</p>"), values, NoLimit).value(),
              QStringLiteral("<p>ohne Kalender</p>"));
}

// The limit applies to the length of the filled result, not of the input: "<{K}|{K}>" fills to
// "<abcde|abcde>", 13 characters, so it passes at 13 and is refused at 12. "{Leer}{Leer}abc" has
// 15 characters but fills to 3, so it passes at 3. Text that is already too long is refused even
// without placeholders.
TEST(HomepageCalendar, FillingIsRefusedBeyondTheLimitBeforeTheTextIsBuilt)
{
    const QMap<QString, QString> values{{QStringLiteral("{K}"), QStringLiteral("abcde")},
                                        {QStringLiteral("{Leer}"), QString()}};
    // A megabyte of placeholders, each filled with a megabyte: some 300 GB if it were built.
    const QString repeated = QStringLiteral("{K}").repeated(1024 * 1024 / 3);
    // Paired with repeated, this case only finishes quickly if the size is worked out from the
    // counts before any text is built.
    const QMap<QString, QString> huge{{QStringLiteral("{K}"), QString(1024 * 1024, QLatin1Char('x'))}};
    const struct Case {
        const char* what;
        QString text;
        QMap<QString, QString> values;
        qsizetype maxSize;
        std::optional<QString> filled;
    } cases[] = {
        {"exactly at the limit", "<{K}|{K}>", values, 13, QStringLiteral("<abcde|abcde>")},
        {"one character beyond", "<{K}|{K}>", values, 12, std::nullopt},
        {"shrinking placeholders count too", "{Leer}{Leer}abc", values, 3, QStringLiteral("abc")},
        {"a text without placeholders beyond the limit", "abcd", values, 3, std::nullopt},
        {"a repeated placeholder with a large value", repeated, huge, 64 * 1024 * 1024, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomepageCalendar::fillPlaceholders(c.text, c.values, c.maxSize), c.filled) << c.what;
}

// pageValues takes the heading and calendar lines and reads the school name, postcode, place and
// today's date when it is called. The test finalizes the school record and resets the clock before
// filling, so the filled page shows that these values were already held in PageValues.
TEST(HomepageCalendar, PageValuesComeFromTheSchoolAndTheClock)
{
    // A fixed clock makes {Datum} and {Schuljahr} predictable: 2 Sep 2024 gives 02.09.2024 and the
    // school year 2024/2025.
    Clock::setFixed(QDateTime(QDate(2024, 9, 2), QTime(8, 0)));
    QXSchuleInitialization();
    QXSchuleObj->schulname1 = QStringLiteral("Realschule");
    QXSchuleObj->plz = QStringLiteral("20095");
    QXSchuleObj->ort = QStringLiteral("Hamburg");
    const HomepageCalendar::PageValues values =
        HomepageCalendar::pageValues(QStringLiteral("Kopf"), {QStringLiteral("K")});
    QXSchuleFinalization();
    // Reset so the fixed time does not carry over into other tests.
    Clock::reset();
    EXPECT_EQ(HomepageCalendar::fillPage(HomepageCalendar::builtInPage().join('\n') + "|{Schulname1}|{PLZ}|{Ort}|{Schuljahr}",
                                         values, NoLimit)
                  .value(),
              QStringLiteral("<p><b>Kopf</b></p>\nK\n<p>Stand: 02.09.2024</p>|Realschule|20095|Hamburg|2024/2025"));
}

} // namespace
