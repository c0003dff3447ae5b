/*
 * Tests the XML and SQLite exports of dmData, DBExportXML and DBExportSQLite, which both take the
 * same selection: a date range, a category, a place, a mark flag and a homepage flag. SetUp enters
 * seven events into the database "Schule" and clears the prompts. Each test then exports into the
 * fixture's temp folder and reads the result back, the XML through EventXmlReader and the SQLite
 * file through the sqlite3 shell, and compares titles, columns or whole files. Further tests cover
 * what the user is told, failed or empty exports, dates before 1900, and a round trip of 3000
 * generated events through import and export.
 */
#include "ExchangeFixture.h"

#include "database/EventXmlReader.h"
#include "database/EventXmlWriter.h"
#include "database/XmlExportChanges.h"
#include "platform/dataset/ValueCodec.h"
#include "support/SmallDisk.h"
#include "support/Sqlite3Shell.h"

#include <QDir>
#include <QFile>

#include <tuple>

namespace {

// Hour and minute default to 0, so at(2024, 3, 1) is midnight, which enter() stores as a date with
// no start time.
QDateTime at(int y, int m, int d, int h = 0, int n = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n));
}

// Whole-day TDateTime used as a from or to bound of a selection.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

class ExchangeExport : public ExchangeFixture {
  protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // Fields after title and start are category, place, homepage flag, mark flag and end; the
        // expected titles in EverySelectionInBothFormats show this order. The data holds the
        // edges: 23:30 on the last day of March, 23:59 on the leap day, Sportfest one day past
        // March, a category that only begins with "Sport", umlauts, and apostrophes in category
        // and place.
        enter(QStringLiteral("Schule"),
              {{"Wandertag", at(2024, 3, 1), "Ausflug", "Zoo", true, true, {}, {}, {}},
               {"Konzert", at(2024, 3, 12, 18, 0), "Fest", "Aula", true, false, {}, {}, {}},
               {"Lesung", at(2024, 3, 20, 10, 0), "Fest", "Öffentliche Bücherei", false, true, {}, {}, {}},
               {"Nachtwanderung", at(2024, 3, 31, 23, 30), "Ausflug", "", true, true, {}, {}, {}},
               {"Sportfest", at(2024, 4, 1), "Sport", "Turnhalle", false, false, {}, {}, {}},
               {"Bundesjugendspiele", at(2024, 2, 29, 23, 59), "Sport:Bundesjugendspiele", "Turnhalle", false, true, {}, {}, {}},
               {"Abschied", at(2024, 2, 1, 9, 0), "Fest's", "Raum 'A'", false, false, {}, {}, {}}});
        // Clears the prompts recorded so far, so each test's prompt checks see only its own
        // exports.
        UserDoor::clear();
    }

    // The name is appended to temp.path() as it stands, so callers pass either a bare file name or
    // a folder followed by "/file".
    QString target(const char* name) const { return temp.path() + QString::fromLatin1(name); }

    // A failed read yields an empty list instead of the titles read so far, so a broken file fails
    // the comparison.
    static QStringList xmlTitles(const QString& file)
    {
        QStringList titles;
        EventXmlReader reader;
        const bool read = reader.readFile(file, [&titles](const ExchangeEvent& e) { titles.append(e.ereignis); });
        return read ? titles : QStringList();
    }

    // The shell prints one title per line; SkipEmptyParts drops the empty piece after the final
    // newline.
    static QStringList sqliteTitles(const QString& file)
    {
        return sqlite3Shell(file, {QStringLiteral("SELECT Ereignis FROM Kalenderdaten ORDER BY ID")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(ExchangeExport, EverySelectionInBothFormats)
{
    // A from or to of 0 means no bound on that side. Empty category and place select everything,
    // and false flags do not filter.
    const struct Case {
        const char* what;
        TDateTime from;
        TDateTime to;
        const char* kategorie;
        const char* ort;
        bool mark;
        bool homepage;
        QStringList titles;
    } cases[] = {
        {"all", 0, 0, "", "", false, false,
         {"Abschied", "Bundesjugendspiele", "Wandertag", "Konzert", "Lesung", "Nachtwanderung", "Sportfest"}},
        {"1 is no bound either", 1, 1, "", "", false, false,
         {"Abschied", "Bundesjugendspiele", "Wandertag", "Konzert", "Lesung", "Nachtwanderung", "Sportfest"}},
        {"March, the last day whole", day(2024, 3, 1), day(2024, 3, 31), "", "", false, false,
         {"Wandertag", "Konzert", "Lesung", "Nachtwanderung"}},
        {"from a day on", day(2024, 3, 20), 0, "", "", false, false, {"Lesung", "Nachtwanderung", "Sportfest"}},
        {"up to a day", 0, day(2024, 2, 29), "", "", false, false, {"Abschied", "Bundesjugendspiele"}},
        {"one day", day(2024, 4, 1), day(2024, 4, 1), "", "", false, false, {"Sportfest"}},
        {"category exactly", 0, 0, "Sport", "", false, false, {"Sportfest"}},
        {"place with umlaut", 0, 0, "", "Öffentliche Bücherei", false, false, {"Lesung"}},
        {"quotes are data", 0, 0, "Fest's", "Raum 'A'", false, false, {"Abschied"}},
        {"marked", 0, 0, "", "", true, false, {"Bundesjugendspiele", "Wandertag", "Lesung", "Nachtwanderung"}},
        {"homepage", 0, 0, "", "", false, true, {"Wandertag", "Konzert", "Nachtwanderung"}},
        {"marked and homepage", 0, 0, "", "", true, true, {"Wandertag", "Nachtwanderung"}},
        {"everything at once", day(2024, 3, 1), day(2024, 3, 30), "Ausflug", "Zoo", true, true, {"Wandertag"}},
    };
    // Both files are overwritten on each pass. The expected titles are in start order, so XML file
    // order and SQLite ID order both follow the start date, not the order of entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString xml = target("auswahl.xml");
        const QString db = target("auswahl.db");
        // The same selection goes to both exports, and each must give exactly the titles of the
        // case, e.g. "March, the last day whole" keeps Nachtwanderung at 23:30 on 31 March because
        // the upper bound covers the whole day.
        ASSERT_TRUE(dmData->DBExportXML(xml, c.from, c.to, QString::fromUtf8(c.kategorie),
                                        QString::fromUtf8(c.ort), c.mark, c.homepage));
        ASSERT_TRUE(dmData->DBExportSQLite(db, c.from, c.to, QString::fromUtf8(c.kategorie),
                                           QString::fromUtf8(c.ort), c.mark, c.homepage));
        EXPECT_EQ(xmlTitles(xml), c.titles);
        EXPECT_EQ(sqliteTitles(db), c.titles);
    }
    // No *.zbtmp* file may be left behind after all 26 exports.
    EXPECT_TRUE(temporariesIn(temp.path()).isEmpty());
}

TEST_F(ExchangeExport, XmlReportsWhereItWasSaved)
{
    ASSERT_TRUE(dmData->DBExportXML(target("ziel.xml"), 0, 0, {}, {}, false, false));
    // The message names the file, then its folder as an absolute path with native separators, with
    // a blank line (\r\n\r\n) between the parts.
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("information: Die Daten wurden in die Datei\r\n\r\nziel.xml\r\n\r\n"
                                                    "im Ordner\r\n\r\n%1\r\n\r\ngespeichert.")
                                         .arg(QDir::toNativeSeparators(QDir(temp.path()).absolutePath()))});
    EventXmlReader reader;
    ASSERT_TRUE(reader.readFile(target("ziel.xml"), [](const ExchangeEvent&) {})) << reader.error().toStdString();
    // The XML header records the program name and version that wrote it.
    EXPECT_EQ(reader.programm(), QXProgObj->PName);
    EXPECT_EQ(reader.programmversion(), QXProgObj->PVersion);
}

// However many events had texts the export could not write as stored, it says so: the first ones
// are named in the order of the file, the others counted.
TEST_F(ExchangeExport, XmlNamesTheEventsItChangedAndCountsThoseBeyondTheList)
{
    // The place holds a vertical tab, U+000B, which an XML file cannot hold; the export writes it
    // as a line break and must list the event.
    const auto pasted = [](int day) {
        return Entry{QStringLiteral("Aus Word %1").arg(day), at(2024, 5, day), "", QStringLiteral("Haus\vA"), false,
                     false, {}, {}, {}};
    };
    // MaxListed + 1 and MaxListed + 2 test the singular and the plural of the count of events that
    // are not named.
    const struct {
        int events;
        const char* more;
    } cases[] = {{XmlExportChanges::MaxListed + 1, "… und 1 weiteres Ereignis."},
                 {XmlExportChanges::MaxListed + 2, "… und 2 weitere Ereignisse."}};
    // Kept across cases, so the second case adds only the one event beyond the first case's
    // MaxListed + 1, as the database keeps the earlier ones.
    int entered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events);
        QList<Entry> more;
        for (; entered < c.events; ++entered)
            more.append(pasted(entered + 1));
        enter(QStringLiteral("Schule"), more);
        QStringList named;
        // Only the first MaxListed events are named, in file order, with the day padded to two
        // digits, e.g. day 3 gives "(03.05.2024)".
        for (int day = 1; day <= XmlExportChanges::MaxListed; ++day)
            named.append(QStringLiteral("„Aus Word %1“ (%2.05.2024) – Ort: U+000B als Zeilenumbruch geschrieben")
                             .arg(day)
                             .arg(day, 2, 10, QLatin1Char('0')));
        // Cleared after entering, so the single prompt checked below comes from this export.
        UserDoor::clear();
        ASSERT_TRUE(dmData->DBExportXML(target("ziel.xml"), 0, 0, {}, {}, false, false));
        // With changed characters the one prompt is a warning instead of the information shown in
        // XmlReportsWhereItWasSaved.
        ASSERT_EQ(prompts().size(), 1);
        EXPECT_TRUE(prompts()[0].startsWith(QStringLiteral("warning: Die Daten wurden in die Datei")));
        EXPECT_TRUE(prompts()[0].endsWith(QStringLiteral("gespeichert.\r\n\r\nZeichen, die eine XML-Datei nicht "
                                                         "aufnehmen kann, wurden geändert:\r\n\r\n")
                                          + named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
                                          + QString::fromUtf8(c.more)))
            << prompts()[0].toStdString();
    }
}

TEST_F(ExchangeExport, SqliteFileAsAnySqliteToolSeesIt)
{
    // From and to are the same day, 12 March, so only Konzert at 18:00 is exported.
    ASSERT_TRUE(dmData->DBExportSQLite(target("kalender.db"), day(2024, 3, 12), day(2024, 3, 12), {}, {}, false, false));
    EXPECT_TRUE(prompts().isEmpty());
    // The schema exactly as the sqlite3 shell prints it, column types included.
    EXPECT_EQ(sqlite3Shell(target("kalender.db"), {QStringLiteral(".schema")}),
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"Kalenderdaten\" (\n\"ID\" INTEGER PRIMARY KEY\n, \"GUID\" VARCHAR(60)\n"
                             ", \"Nr\" INTEGER\n, \"Kategorie\" VARCHAR(100)\n, \"Ereignis\" VARCHAR(200)\n"
                             ", \"Ort\" VARCHAR(100)\n, \"Homepage\" BOOLEAN\n, \"Jahr\" INTEGER\n, \"Startdatum\" DATE\n"
                             ", \"Startzeit\" TIME\n, \"Enddatum\" DATE\n, \"Endzeit\" TIME\n, \"Start\" TIMESTAMP\n"
                             ", \"Ende\" TIMESTAMP\n, \"Text\" TEXT\n, \"Bemerkung\" TEXT\n);"));
    // Konzert is the only row, so its ID is 1. Its GUID is the ID it has in the source table, its
    // homepage flag is 1, and Startzeit is written as HH:MM. It has no end, so Enddatum, Endzeit
    // and the Start and Ende timestamps are NULL, as is Nr.
    EXPECT_EQ(sqlite3Shell(target("kalender.db"),
                           {QStringLiteral("-separator"), QStringLiteral(","),
                            QStringLiteral("SELECT ID, GUID, typeof(Nr), Kategorie, Ereignis, Ort, Homepage, Jahr, "
                                           "Startdatum, Startzeit, typeof(Enddatum), typeof(Endzeit), typeof(Start), "
                                           "typeof(Ende) FROM Kalenderdaten")}),
              QStringLiteral("1,%1,null,Fest,Konzert,Aula,1,2024,2024-03-12,18:00,null,null,null,null")
                  .arg(idOf(QStringLiteral("Konzert"))));
}

TEST_F(ExchangeExport, DaysBefore1900AreDatesInTheSqliteFileAndInTheRange)
{
    // Einweihung ends a day after it starts. "Der erste Tag" falls on 1 January of year 1 at
    // midnight, so it has no start time.
    enter(QStringLiteral("Schule"),
          {{"Einweihung", at(1850, 5, 1, 10, 0), "Alt", "", false, false, at(1850, 5, 2, 12, 0), {}, {}},
           {"Der erste Tag", at(1, 1, 1), "Alt", "", false, false, {}, {}, {}},
           {"Vor dem Tag 0", at(1899, 12, 29, 23, 59), "Alt", "", false, false, {}, {}, {}}});
    const QString db = target("alt.db");
    ASSERT_TRUE(dmData->DBExportSQLite(db, 0, 0, QStringLiteral("Alt"), {}, false, false));
    // The year is padded to four digits (0001-01-01). Empty fields are printed for a missing start
    // time and a missing end.
    EXPECT_EQ(
        sqlite3Shell(db, {QStringLiteral("-separator"), QStringLiteral(","),
                          QStringLiteral("SELECT Ereignis, Jahr, Startdatum, Startzeit, Enddatum, Endzeit "
                                         "FROM Kalenderdaten ORDER BY ID")}),
        QStringLiteral("Der erste Tag,1,0001-01-01,,,\n"
                       "Einweihung,1850,1850-05-01,10:00,1850-05-02,12:00\n"
                       "Vor dem Tag 0,1899,1899-12-29,23:59,,"));

    const QString xml = target("alt.xml");
    // The selection goes by start date: from 2 May 1850 leaves out Einweihung, though it ends that
    // day. From 0 to 1 May 1850 keeps the year-1 event and Einweihung at 10:00 on the bound day.
    // No category is given here, so the 2024 events are only kept out by the ranges.
    for (const auto& [from, to, titles] :
         {std::tuple{day(1850, 1, 1), day(1850, 12, 31), QStringList{"Einweihung"}},
          std::tuple{day(1850, 5, 2), day(1899, 12, 29), QStringList{"Vor dem Tag 0"}},
          std::tuple{0.0, day(1850, 5, 1), QStringList{"Der erste Tag", "Einweihung"}}}) {
        SCOPED_TRACE(titles.join(' ').toStdString());
        ASSERT_TRUE(dmData->DBExportSQLite(db, from, to, {}, {}, false, false));
        ASSERT_TRUE(dmData->DBExportXML(xml, from, to, {}, {}, false, false));
        EXPECT_EQ(sqliteTitles(db), titles);
        EXPECT_EQ(xmlTitles(xml), titles);
    }
}

TEST_F(ExchangeExport, AnEmptySelectionLeavesTheOldFileAlone)
{
    for (const char* name : {"alt.xml", "alt.db"}) {
        SCOPED_TRACE(name);
        // The old file holds text that is neither XML nor SQLite; it must survive byte for byte.
        const QString file = temp.write(QString::fromLatin1(name), "die alte Datei");
        UserDoor::clear();
        // No event has the category "Keine solche", so the selection is empty.
        const bool written = QString::fromLatin1(name).endsWith(QLatin1String(".xml"))
            ? dmData->DBExportXML(file, 0, 0, QStringLiteral("Keine solche"), {}, false, false)
            : dmData->DBExportSQLite(file, 0, 0, QStringLiteral("Keine solche"), {}, false, false);
        EXPECT_FALSE(written);
        EXPECT_EQ(fileBytes(file), QByteArray("die alte Datei"));
        // An empty selection is reported as information, not as an error.
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("information: Keine Daten vorhanden")});
    }
    EXPECT_TRUE(temporariesIn(temp.path()).isEmpty());
}

// A write that fails is reported, never as done, and leaves no file; a full disk is named as such
// by both exports.
TEST_F(ExchangeExport, AFailedWriteIsReportedAndNeverAsDone)
{
    // Size 256 for the small disk; when it is not mounted, only the missing-folder case runs.
    const SmallDisk disk(target("voll"), 256); // mounting it needs root; without, that case is left out
    if (disk.mounted())
        disk.fillUpTo(0);
    const struct Case {
        const char* folder;
        const char* reason;
        bool tried;
    } cases[] = {{"fehlt", "", true}, {"voll", "Der Datenträger ist voll", disk.mounted()}};
    for (const Case& c : cases) {
        if (!c.tried)
            continue;
        for (const char* name : {"/ziel.xml", "/ziel.db"}) {
            SCOPED_TRACE(std::string(c.folder) + name);
            UserDoor::clear();
            const QString file = target(c.folder) + QString::fromLatin1(name);
            const bool written = file.endsWith(QLatin1String(".xml"))
                ? dmData->DBExportXML(file, 0, 0, {}, {}, false, false)
                : dmData->DBExportSQLite(file, 0, 0, {}, {}, false, false);
            // Each failure gives false, exactly one error prompt, and no target file.
            EXPECT_FALSE(written);
            ASSERT_EQ(prompts().size(), 1);
            EXPECT_TRUE(prompts().first().startsWith(QStringLiteral("error: Die Daten konnten nicht in die Datei")))
                << prompts().first().toStdString();
            EXPECT_TRUE(prompts().first().contains(QString::fromUtf8(c.reason))) << prompts().first().toStdString();
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}

TEST_F(ExchangeExport, ANewFileReplacesTheOldOne)
{
    // The old file holds three bytes of text, not a database, and the export must still replace
    // it.
    const QString db = temp.write(QStringLiteral("kalender.db"), "alt");
    ASSERT_TRUE(dmData->DBExportSQLite(db, 0, 0, QStringLiteral("Sport"), {}, false, false));
    EXPECT_EQ(sqliteTitles(db), QStringList{QStringLiteral("Sportfest")});
    // The second export leaves only Ausflug events, so the file is replaced, not added to.
    ASSERT_TRUE(dmData->DBExportSQLite(db, 0, 0, QStringLiteral("Ausflug"), {}, false, false));
    EXPECT_EQ(sqliteTitles(db), QStringList({QStringLiteral("Wandertag"), QStringLiteral("Nachtwanderung")}));
}

// Thousands of events of every kind of value, each on a start of its own, in start order.
QList<ExchangeEvent> manyEvents(int count)
{
    // Places and categories hold apostrophes, XML special characters, umlauts and a colon; i
    // modulo 5 picks one of each.
    const QStringList places{"Aula", "Öffentliche Bücherei", "", "Raum 'A' & <B>", "Turnhalle"};
    const QStringList categories{"Fest", "Sport:Bundesjugendspiele", "Ausflug", "Fest's", "Ärger"};
    QList<ExchangeEvent> events;
    for (int i = 0; i < count; ++i) {
        ExchangeEvent e;
        // A GUID-shaped id from i as eight upper-case hex digits, e.g. i = 26 gives
        // "{0000001A-0000-4000-8000-00000000ABCD}", so every id differs.
        e.id = QStringLiteral("{%1-0000-4000-8000-00000000ABCD}").arg(i, 8, 16, QLatin1Char('0')).toUpper();
        // Every seventh title carries "&" inside the angle brackets, the others "<>".
        e.ereignis = QStringLiteral("Ereignis %1 „Grüße“ <%2>").arg(i).arg(i % 7 == 0 ? "&" : "");
        e.kategorie = categories.at(i % categories.size());
        e.ort = places.at(i % places.size());
        // Starts are nine days apart from 1 January 1890, so 3000 events span about 74 years and
        // cross into the 1900s.
        const TDateTime startDay = DateTimeValue::fromDate(QDate(1890, 1, 1).addDays(i * 9));
        // One in three starts at midnight, with no time. The rest start at 08:00 plus i modulo 600
        // minutes, e.g. i = 1 gives 08:01 and i = 599 gives 17:59.
        e.start = i % 3 == 0 ? startDay : startDay + (8 * 60 + i % 600) / 1440.0;
        // Adds 2.75 days, i.e. two days later at 18:00.
        if (i % 4 == 1)
            e.ende = startDay + 2 + 0.75;
        e.homepage = i % 2 == 0;
        if (i % 5 == 2)
            e.bemerkung = QStringLiteral("Zeile eins\nZeile zwei\r\nÄußerst lang: ") + QString(i % 300, u'ß');
        if (i % 3 == 1)
            e.text = QStringLiteral("Kurz %1").arg(i);
        events.append(e);
    }
    return events;
}

TEST_F(ExchangeExport, ThousandsOfEventsComeOutAsTheyWentIn)
{
    const QList<ExchangeEvent> events = manyEvents(3000);
    const QString in = target("ein.xml");
    {
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EventXmlWriter writer(file);
        ASSERT_TRUE(writer.begin(QXProgObj->PName, QXProgObj->PVersion));
        for (const ExchangeEvent& e : events)
            ASSERT_TRUE(writer.write(e));
        ASSERT_TRUE(writer.finish());
    }
    // The events are imported into a new, empty database "Viele", so the export holds only them.
    dmData->DBClose();
    makeDatabase(QStringLiteral("Viele"));
    ASSERT_TRUE(open(QStringLiteral("Viele")));
    ASSERT_TRUE(dmData->DBImportXMLFile(in));

    ASSERT_TRUE(dmData->DBExportXML(target("aus.xml"), 0, 0, {}, {}, false, false));
    // Re-exporting everything must reproduce the written file byte for byte.
    EXPECT_TRUE(fileBytes(target("aus.xml")) == fileBytes(in));

    ASSERT_TRUE(dmData->DBExportSQLite(target("aus.db"), 0, 0, {}, {}, false, false));
    QStringList expected;
    // Midnight starts have an empty Startzeit, others the HH:MM prefix of timeText; Enddatum is
    // empty for events without an end.
    for (const ExchangeEvent& e : events)
        expected.append(QStringList{e.id, e.ereignis, ValueCodec::dateText(e.start),
                                    DateTimeValue::timeOf(e.start) > 0 ? ValueCodec::timeText(e.start).left(5) : "",
                                    DateTimeValue::isNone(e.ende) ? "" : ValueCodec::dateText(e.ende)}
                            .join(QLatin1Char('|')));
    const QStringList rows = sqlite3Shell(target("aus.db"), {QStringLiteral("SELECT GUID, Ereignis, Startdatum, "
                                                                           "Startzeit, Enddatum FROM Kalenderdaten "
                                                                           "ORDER BY ID")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Checking the count first keeps the row loop within both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows.at(i).toStdString(), expected.at(i).toStdString()) << "row " << i;
}

TEST_F(ExchangeExport, NothingWithoutAnOpenDatabase)
{
    // With the database closed, both exports return false, show no prompt and write no file.
    dmData->DBClose();
    EXPECT_FALSE(dmData->DBExportXML(target("x.xml"), 0, 0, {}, {}, false, false));
    EXPECT_FALSE(dmData->DBExportSQLite(target("x.db"), 0, 0, {}, {}, false, false));
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_FALSE(QFile::exists(target("x.xml")));
}

} // namespace
