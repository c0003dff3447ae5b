/*
 * Tests the import of events from the XML exchange file, both through the data module
 * (DBImportXMLFile, DBImportXML) and through EventImport directly. Each test writes a file with
 * the temp helper, imports it and then checks three things: the single prompt recorded by
 * UserDoor, the rows read back with SQL, and the state of tbDaten. Several tests export a database
 * with DBExportXML, make and open a second one and import the file there, comparing storedEvents
 * line by line. SetUp leaves two events in "Schule" and clears UserDoor first.
 * QXZeitbuchObj->ADatum is shared state: an import reads it for events without a start date and
 * changes it as events are saved.
 */
#include "ExchangeFixture.h"

#include "database/EventImport.h"
#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The defaults give midnight, which an Entry reads as no start time, so at(2024, 5, 7) is a date
// without a time. The QDateTime is built in Qt's default local time.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

// A text of the length made of what the file escapes or encodes: markup, quotes, line ends, tabs,
// umlauts and a character outside the BMP (two UTF-16 units).
QString filled(qsizetype length)
{
    // The pattern is 37 UTF-16 units long: the smiley counts as two units and the euro sign, the
    // umlaut and ß as one each.
    static const QString pattern = QStringLiteral("<a href=\"x\">&amp;</a> 'Grüße' €\r\n\t\U0001F600 ");
    QString text;
    text.reserve(length);
    // Only whole patterns are appended, so the surrogate pair of the smiley is never cut in half.
    // The remainder is padded with 'x': filled(40) is one pattern and 3 x's, filled(150) is four
    // patterns (148 units) and 2 x's. Any length below 37 gives only x's, and filled(0) gives an
    // empty text.
    while (text.size() + pattern.size() <= length)
        text += pattern;
    return text + QString(length - text.size(), QLatin1Char('x'));
}

// Lower-case braced ID of the row SetUp inserts with SQL. Files spell it with toUpper() to show
// that matching ignores letter case while the stored spelling is kept.
const QString OldId = QStringLiteral("{0a0b0c0d-1111-4222-8333-444455556666}");

// Fixture shared by the tests below: the "Schule" database with two events and helpers to write a
// file and read single fields back.
class ExchangeImport : public ExchangeFixture {
  protected:
    // After this, "Schule" holds Sportfest (2024-06-01 08:00, Sport) and Elternabend (OldId,
    // marked, 2024-03-05 19:00 to 21:30). The tests' counts of 2 and their "+ 2" rely on these two
    // events.
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        enter(QStringLiteral("Schule"), {{"Sportfest", at(2024, 6, 1, 8, 0), "Sport", "Platz", false, false, {}, {}, {}}});
        // An event written by an older version: its ID in lower case, with an end.
        Query insert(&dmData->DataBase);
        // The row goes in by SQL so that its ID keeps the lower-case spelling. TStart and TEnde
        // are written by hand to agree with the separate date and time columns.
        insert.addSql(QStringLiteral("INSERT INTO zeitbuch (ID, M, Ereignis, Startdatum, Startzeit, Enddatum, Endzeit, "
                                     "TStart, TEnde, Kategorie) VALUES (:ID, TRUE, 'Elternabend', '2024-03-05', "
                                     "'19:00:00', '2024-03-05', '21:30:00', '2024-03-05 19:00:00', "
                                     "'2024-03-05 21:30:00', 'Eltern')"));
        insert.paramByName(QStringLiteral("ID")).setAsString(OldId);
        insert.execSql();
        // tbDaten does not see a row inserted past it until it is refreshed; the recordCount
        // checks expect both rows.
        dmData->tbDaten.refresh();
        // Drops whatever setup showed, so that prompts() and UserDoor::shown() hold only what the
        // test itself causes.
        UserDoor::clear();
    }

    // Writes a complete exchange file around the given events. "JWD Zeitbuch" is the program name
    // the import accepts; passing another or an empty one gives a file the import must refuse.
    QString xmlFile(const QByteArray& events, const QByteArray& programm = "JWD Zeitbuch",
                    const QString& name = QStringLiteral("import.xml")) const
    {
        return temp.write(name,
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Zeitbuch>\n<Programm>" + programm
                              + "</Programm>\n<Programmversion>9.9</Programmversion>\n<Daten>\n" + events
                              + "</Daten>\n</Zeitbuch>\n");
    }

    QString stored(const QString& id, const char* field) const
    {
        Query query(&dmData->DataBase);
        query.addSql(QStringLiteral("SELECT * FROM zeitbuch WHERE ID=:ID"));
        query.paramByName(QStringLiteral("ID")).setAsString(id);
        query.open();
        return query.isEmpty() ? QStringLiteral("<none>") : query.fieldByName(QLatin1String(field)).displayText();
    }

    // Counts every event of the open database through storedEvents, not the filtered table.
    int count() const { return storedEvents().size(); }
};

// Five events: one update of OldId, two new ones ({NEU-1}, {NEU-3}) and two skipped ones ({NEU-2}
// without a title, and one without an ID). {NEU-2} comes first in the file, so its reason is the
// one the message names.
TEST_F(ExchangeImport, NewUpdatedAndSkippedEvents)
{
    // Set to a day that no event of the file has, so {NEU-3} on 01.07.2024 can only come from
    // {NEU-1}, saved just before it.
    QXZeitbuchObj->ADatum = DateTimeValue::fromDate(QDate(2024, 1, 15));
    const QString file = xmlFile(
        // the stored event, its ID in other letters; 00:00 and day 0 keep its start time and end
        "<Ereignis ID=\"" + OldId.toUpper().toUtf8() + "\"><Ereignis>Elternabend 2</Ereignis>"
        "<Startdatum>2024-03-05T00:00:00</Startdatum><Enddatum>1899-12-30T00:00:00</Enddatum></Ereignis>\n"
        "<Ereignis ID=\"{NEU-1}\"><Ereignis>Schulfest</Ereignis><Kategorie>Fest</Kategorie><Ort>Hof</Ort>"
        "<M>true</M><Homepage>true</Homepage><Text>kurz</Text><Bemerkung>lang\nund länger</Bemerkung>"
        "<Startdatum>2024-07-01T10:00:00</Startdatum><Enddatum>2024-07-01T16:00:00</Enddatum></Ereignis>\n"
        "<Ereignis ID=\"{NEU-2}\"><Kategorie>ohne Titel</Kategorie></Ereignis>\n"
        "<Ereignis ID=\"{NEU-3}\"><Ereignis>Ohne Datum</Ereignis></Ereignis>\n"
        "<Ereignis><Ereignis>Ohne ID</Ereignis></Ereignis>\n");
    ASSERT_TRUE(dmData->DBImportXMLFile(file));
    // The whole message is compared, with its \r\n line breaks, the three counts and the reason of
    // the first skipped event.
    EXPECT_EQ(prompts(), QStringList{QStringLiteral(
                             "information: Die Daten wurden eingelesen.\r\n\r\nNeue Ereignisse: 2\r\nAktualisierte "
                             "Ereignisse: 1\r\nÜbersprungene Ereignisse: 2\r\n\r\nGrund des ersten übersprungenen "
                             "Ereignisses: Feld „Ereignis“ muss einen Wert haben.")})
        << prompts().join('\n').toStdString();
    // The two events from SetUp plus {NEU-1} and {NEU-3}; the two skipped events leave no row.
    EXPECT_EQ(count(), 4);

    EXPECT_EQ(idOf(QStringLiteral("Elternabend 2")), OldId); // the stored spelling stays
    // The file's start of 2024-03-05T00:00 gives the date without a time, so the stored 19:00:00
    // stays. The end on day 0 keeps the stored end as well.
    EXPECT_EQ(stored(OldId, "Startdatum"), QStringLiteral("05.03.2024"));
    EXPECT_EQ(stored(OldId, "Startzeit"), QStringLiteral("19:00:00"));
    EXPECT_EQ(stored(OldId, "Enddatum"), QStringLiteral("05.03.2024"));
    EXPECT_EQ(stored(OldId, "Endzeit"), QStringLiteral("21:30:00"));
    EXPECT_EQ(stored(OldId, "M"), QStringLiteral("False"));             // the file has no mark: cleared
    // An element missing from the file empties the stored field instead of keeping it, just as
    // with M above.
    EXPECT_EQ(stored(OldId, "Kategorie"), QString());

    const QString neu = QStringLiteral("{NEU-1}");
    EXPECT_EQ(stored(neu, "Kategorie"), QStringLiteral("Fest"));
    EXPECT_EQ(stored(neu, "Ort"), QStringLiteral("Hof"));
    EXPECT_EQ(stored(neu, "M"), QStringLiteral("True"));
    EXPECT_EQ(stored(neu, "Internet"), QStringLiteral("True"));
    EXPECT_EQ(stored(neu, "Bemerkung"), QStringLiteral("lang\nund länger"));
    EXPECT_EQ(stored(neu, "Endzeit"), QStringLiteral("16:00:00"));
    // Without a start date a new event starts on the remembered date: that of the last saved one.
    EXPECT_EQ(stored(QStringLiteral("{NEU-3}"), "Startdatum"), QStringLiteral("01.07.2024"));
    // The remembered date comes without a time.
    EXPECT_EQ(stored(QStringLiteral("{NEU-3}"), "Startzeit"), QString());
}

// The list filter hides Elternabend, yet the import must update it by its ID instead of adding it
// again. Afterwards the filter and the table's own behaviour must be back.
TEST_F(ExchangeImport, FindsEventsOutsideTheListFilterAndKeepsTheFilter)
{
    // Only Sportfest matches, so the filtered table shows 1 of the 2 rows.
    dmData->setDBFilter(QStringLiteral("Kategorie='Sport'"));
    ASSERT_EQ(dmData->tbDaten.recordCount(), 1);
    const QString file = xmlFile("<Ereignis ID=\"" + OldId.toUtf8()
                                 + "\"><Ereignis>Elternabend neu</Ereignis><Kategorie>Eltern</Kategorie></Ereignis>\n");
    ASSERT_TRUE(dmData->DBImportXMLFile(file));
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("Neue Ereignisse: 0\r\nAktualisierte Ereignisse: 1")));
    // Still two rows: the event was updated, not added.
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(dmData->tbDaten.filtered());
    EXPECT_EQ(dmData->tbDaten.filter(), QStringLiteral("Kategorie='Sport'"));
    EXPECT_EQ(dmData->tbDaten.recordCount(), 1);
    // The table stands on its one visible row again.
    EXPECT_EQ(dmData->tbDaten.fieldByName(QStringLiteral("Ereignis")).asString(), QStringLiteral("Sportfest"));
    // The table's own rules are back: display fields and the message of a refused save.
    EXPECT_EQ(dmData->tbDaten.fieldByName(QStringLiteral("SDatum")).asString(), QStringLiteral("01.06.2024"));
    // Clears first so the check below counts only the message of this refused post.
    UserDoor::clear();
    // An appended record with nothing set must be refused on post and show exactly one message, as
    // the table does outside an import.
    dmData->tbDaten.append();
    EXPECT_ANY_THROW(dmData->tbDaten.post());
    EXPECT_EQ(UserDoor::shown().size(), 1);
    // Leaves insert mode so that the next steps and teardown find the table browsing.
    dmData->tbDaten.cancel();
}

// Events that share their start list in the order they were added, that of the file, also when
// a second import updates them all.
TEST_F(ExchangeImport, EventsOfOneDayListInTheOrderOfTheFile)
{
    // 120 events on 2024-06-01 at midnight, so none has a start time. Titles are zero-padded to
    // three digits ("Termin 007") and followed by the suffix.
    const auto fileOfOneDay = [this](const QString& suffix) {
        QByteArray events;
        for (int i = 0; i < 120; ++i)
            events += QStringLiteral("<Ereignis ID=\"{T-%1}\"><Ereignis>Termin %1%2</Ereignis>"
                                     "<Startdatum>2024-06-01T00:00:00</Startdatum></Ereignis>\n")
                          .arg(i, 3, 10, QLatin1Char('0'))
                          .arg(suffix)
                          .toUtf8();
        return xmlFile(events);
    };
    // The first pass adds the 120 events. The second uses the same IDs with " neu" in the titles,
    // so all 120 are updated and must keep their order.
    for (const QString& suffix : {QString(), QStringLiteral(" neu")}) {
        SCOPED_TRACE(suffix.toStdString());
        ASSERT_TRUE(dmData->DBImportXMLFile(fileOfOneDay(suffix)));
        // Elternabend (March) comes first and Sportfest last, because its 8:00 start lists after
        // the untimed events of the same day.
        QStringList expected{QStringLiteral("Elternabend")};
        for (int i = 0; i < 120; ++i)
            expected.append(QStringLiteral("Termin %1%2").arg(i, 3, 10, QLatin1Char('0')).arg(suffix));
        expected.append(QStringLiteral("Sportfest")); // 8:00 on the same day
        QStringList listed;
        Table& events = dmData->tbDaten;
        // Walks tbDaten from first to eof, which is the order the event list shows.
        for (events.first(); !events.eof(); events.next())
            listed.append(events.fieldByName(QStringLiteral("Ereignis")).asString());
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(ExchangeImport, RefusedFilesChangeNothing)
{
    // Taken with the marks, so that a changed mark would count as a change too.
    const QStringList before = storedEvents(true);
    QXZeitbuchObj->ADatum = DateTimeValue::fromDate(QDate(2024, 1, 15));
    const QByteArray good = "<Ereignis ID=\"{X}\"><Ereignis>Neu</Ereignis></Ereignis>\n";
    // Events that are taken in before the refusal comes, more than the reader reads at once: an
    // update of a stored event and new ones, with a date that the rules remember.
    QByteArray taken = "<Ereignis ID=\"" + OldId.toUtf8() + "\"><Ereignis>Geändert</Ereignis></Ereignis>\n";
    // 300 events with 4000-byte remarks make the part before the fault larger than 1 MiB (1 << 20
    // = 1048576 bytes), as the assert below checks. Their 2030 start dates would change ADatum if
    // any of them were kept.
    for (int i = 0; i < 300; ++i)
        taken += "<Ereignis ID=\"{N-" + QByteArray::number(i) + "}\"><Ereignis>Neu " + QByteArray::number(i) +
                 "</Ereignis><Startdatum>2030-01-01T00:00:00</Startdatum><Bemerkung>" + QByteArray(4000, 'b') +
                 "</Bemerkung></Ereignis>\n";
    ASSERT_GT(taken.size(), 1 << 20);
    // No XML declaration. The cases add the events and whatever breaks the file after them.
    const QByteArray head = "<Zeitbuch><Programm>JWD Zeitbuch</Programm><Daten>";
    const struct Case {
        const char* what;
        QString file;
        const char* reason;
    } cases[] = {
        {"another program", xmlFile(good, "Anderes Programm", QStringLiteral("anders.xml")),
         "nicht mit JWD Zeitbuch geschrieben (Programm: „Anderes Programm“)"},
        {"no program", xmlFile(good, ""), "nicht mit JWD Zeitbuch geschrieben"},
        {"broken after the first event", temp.write(QStringLiteral("kaputt.xml"),
                                                    "<Zeitbuch><Programm>JWD Zeitbuch</Programm><Daten>" + good
                                                        + "<Ereignis ID=\"{Y}\"><Ereignis>B</Daten></Zeitbuch>"),
         "keine gültige XML-Datei"},
        {"other root", temp.write(QStringLiteral("fremd.xml"), "<Kalender><Programm>JWD Zeitbuch</Programm></Kalender>"),
         "keine Zeitbuch-Datei"},
        {"missing", temp.file(QStringLiteral("fehlt.xml")), "kann nicht gelesen werden"},
        {"broken after many events", temp.write(QStringLiteral("spaet.xml"), head + taken + "<Ereignis ID=\"{Y}\">"),
         "keine gültige XML-Datei"},
        {"nested too deep after many events",
         temp.write(QStringLiteral("tief.xml"),
                    head + taken + "<Ereignis ID=\"{Y}\">" + QByteArray("<a>").repeated(200) + "</Daten></Zeitbuch>"),
         "zu tief verschachtelt"},
        {"Latin-1 in a file of UTF-8 after many events",
         temp.write(QStringLiteral("latin1.xml"),
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + head + taken +
                        "<Ereignis ID=\"{Y}\"><Ereignis>Gr\xF6\xDF" "e</Ereignis></Ereignis>"
                        "</Daten></Zeitbuch>"),
         "enthält Zeichen in einer ungültigen Kodierung (Zeile 303)"},
        {"a control character in a file of UTF-8 after many events",
         temp.write(QStringLiteral("c1.xml"),
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + head + taken +
                        "<Ereignis ID=\"{Y}\"><Ereignis>\xC2\x93" "Fest\xC2\x94</Ereignis></Ereignis>"
                        "</Daten></Zeitbuch>"),
         "enthält Zeichen in einer ungültigen Kodierung (Zeile 303)"},
        {"another program named after the events",
         temp.write(QStringLiteral("danach.xml"),
                    "<Zeitbuch><Daten>" + taken + "</Daten><Programm>Anderes Programm</Programm></Zeitbuch>"),
         "nicht mit JWD Zeitbuch geschrieben (Programm: „Anderes Programm“)"},
    };
    // For every refusal: the import returns false, exactly one warning starting "Die Datei" is
    // shown, and no row, mark or remembered date has changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDoor::clear();
        EXPECT_FALSE(dmData->DBImportXMLFile(c.file));
        ASSERT_EQ(prompts().size(), 1);
        EXPECT_TRUE(prompts().first().startsWith(QStringLiteral("warning: Die Datei")));
        EXPECT_TRUE(prompts().first().contains(QString::fromUtf8(c.reason))) << prompts().first().toStdString();
        EXPECT_EQ(storedEvents(true), before);
        // The date that a new event starts on is the one remembered before the import.
        EXPECT_EQ(QXZeitbuchObj->ADatum, DateTimeValue::fromDate(QDate(2024, 1, 15)));
        // tbDaten still shows the two events of SetUp, with no event of the refused file left in
        // it.
        EXPECT_EQ(dmData->tbDaten.recordCount(), 2);
    }
}

// An ID matches a stored one in any letter case, as it is stored or added by the same file.
TEST_F(ExchangeImport, IdsMatchInAnyLetterCase)
{
    // Three more stored IDs: mixed case, upper case and non-ASCII letters. The three INSERTs are
    // added to one query and run by one execSql.
    Query insert(&dmData->DataBase);
    for (const char* values : {"'{AbC-gemischt}', 'Gemischt'", "'{GROSS-1}', 'Groß'", "'{Ä-ö}', 'Umlaut'"})
        insert.addSql(QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis) VALUES (%1);").arg(QString::fromUtf8(values)));
    insert.execSql();
    dmData->tbDaten.refresh();
    const QStringList kept{QStringLiteral("{AbC-gemischt}"), QStringLiteral("{GROSS-1}"), QStringLiteral("{Ä-ö}"),
                           OldId};
    // Every stored ID is spelled in other letters. The two new IDs each come twice, and the second
    // spelling must update the event the first one added.
    const QString file = xmlFile(
        "<Ereignis ID=\"{abc-GEMISCHT}\"><Ereignis>Gemischt 2</Ereignis></Ereignis>\n"
        "<Ereignis ID=\"{gross-1}\"><Ereignis>Groß 2</Ereignis></Ereignis>\n"
        "<Ereignis ID=\"{ä-Ö}\"><Ereignis>Umlaut 2</Ereignis></Ereignis>\n"
        "<Ereignis ID=\"" + OldId.toUpper().toUtf8() + "\"><Ereignis>Elternabend 2</Ereignis></Ereignis>\n"
        // new in mixed case, then again in other letters: the second updates the first
        "<Ereignis ID=\"{nEu-1}\"><Ereignis>Neu 1</Ereignis></Ereignis>\n"
        "<Ereignis ID=\"{NeU-1}\"><Ereignis>Neu 1 geändert</Ereignis></Ereignis>\n"
        "<Ereignis ID=\"{neu-2}\"><Ereignis>Neu 2</Ereignis></Ereignis>\n"
        "<Ereignis ID=\"{NEU-2}\"><Ereignis>Neu 2 geändert</Ereignis></Ereignis>\n");
    ASSERT_TRUE(dmData->DBImportXMLFile(file));
    // Two new ({nEu-1}, {neu-2}) and six updates: four stored events plus the second spelling of
    // each new ID.
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("Neue Ereignisse: 2\r\nAktualisierte Ereignisse: 6\r\n")))
        << prompts().join('\n').toStdString();
    // The stored spellings still find their rows, so no update replaced an ID with the file's
    // spelling.
    for (const QString& id : kept)
        EXPECT_NE(stored(id, "Ereignis"), QStringLiteral("<none>")) << id.toStdString();
    EXPECT_EQ(stored(QStringLiteral("{AbC-gemischt}"), "Ereignis"), QStringLiteral("Gemischt 2"));
    EXPECT_EQ(stored(QStringLiteral("{GROSS-1}"), "Ereignis"), QStringLiteral("Groß 2"));
    EXPECT_EQ(stored(QStringLiteral("{Ä-ö}"), "Ereignis"), QStringLiteral("Umlaut 2"));
    EXPECT_EQ(stored(OldId, "Ereignis"), QStringLiteral("Elternabend 2"));
    // The new event keeps the spelling under which it was first added.
    EXPECT_EQ(stored(QStringLiteral("{nEu-1}"), "Ereignis"), QStringLiteral("Neu 1 geändert"));
    EXPECT_EQ(stored(QStringLiteral("{neu-2}"), "Ereignis"), QStringLiteral("Neu 2 geändert"));
    // The three inserted rows, the two from SetUp and the two new ones.
    EXPECT_EQ(count(), 3 + 2 + 2);
}

// A database whose IDs are in lower case by the ten thousand: the import looks them up in the
// index instead of holding them, and still finds them in every spelling.
TEST_F(ExchangeImport, IdsMatchWhenManyAreStoredInLowerCase)
{
    // 10050 stored IDs, {klein-00000} to {klein-10049}. printf's %05d gives the same five-digit
    // padding as lowerId.
    constexpr int kStored = 10050;
    const auto lowerId = [](int i) { return QStringLiteral("{klein-%1}").arg(i, 5, 10, QLatin1Char('0')); };
    // One recursive SQL statement counts i from 0 to kStored - 1 and inserts a row for each, far
    // faster than 10050 single inserts.
    dmData->DataBase.connection().exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
        QString::number(kStored - 1) +
        QStringLiteral(") INSERT INTO zeitbuch (ID, Ereignis) SELECT printf('{klein-%05d}', i), 'Alt' FROM n"));
    dmData->tbDaten.refresh();
    const int before = count();
    // The first and the last stored ID, both in upper case, plus one ID that is not stored.
    const QString file = xmlFile("<Ereignis ID=\"" + lowerId(0).toUpper().toUtf8() +
                                 "\"><Ereignis>Erstes</Ereignis></Ereignis>\n"
                                 "<Ereignis ID=\"" + lowerId(kStored - 1).toUpper().toUtf8() +
                                 "\"><Ereignis>Letztes</Ereignis></Ereignis>\n"
                                 "<Ereignis ID=\"{KLEIN-NEU}\"><Ereignis>Neu</Ereignis></Ereignis>\n");
    ASSERT_TRUE(dmData->DBImportXMLFile(file));
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("Neue Ereignisse: 1\r\nAktualisierte Ereignisse: 2\r\n")))
        << prompts().join('\n').toStdString();
    EXPECT_EQ(stored(lowerId(0), "Ereignis"), QStringLiteral("Erstes"));
    EXPECT_EQ(stored(lowerId(kStored - 1), "Ereignis"), QStringLiteral("Letztes"));
    // Only {KLEIN-NEU} adds a row; the other two update rows that are already stored.
    EXPECT_EQ(count(), before + 1);
}

TEST_F(ExchangeImport, AsksForTheFile)
{
    // No answer is queued, so the file dialog comes back empty and nothing is imported.
    dmData->DBImportXML(); // cancelled
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::shown().first().kind, QStringLiteral("openFile"));
    EXPECT_EQ(UserDoor::shown().first().title, QStringLiteral("XML-Datei öffnen..."));
    EXPECT_EQ(UserDoor::shown().first().detail, QStringLiteral("XML-Datendatei (*.xml)"));
    EXPECT_EQ(count(), 2);

    // The queued path is the dialog's answer; this time the one event in that file is added.
    UserDoor::queueAnswer(xmlFile("<Ereignis ID=\"{Z}\"><Ereignis>Gewählt</Ereignis></Ereignis>\n"));
    dmData->DBImportXML();
    EXPECT_EQ(count(), 3);
}

// enter adds three events to "Schule", so the source holds five together with SetUp's two, and all
// five must come back through the file. They cover markup, quotes, an ampersand, CR LF, LF and
// tabs, dates without times and an event without an end.
TEST_F(ExchangeImport, AnExportedFileGivesASecondDatabaseEveryField)
{
    enter(QStringLiteral("Schule"),
          {{"Projektwoche \"Wasser\" & <Umwelt>", at(2024, 5, 6, 8, 15, 30), "Projekt:Umwelt", "Schulhof 'Süd'", true,
            false, at(2024, 5, 10, 13, 45, 10), "Zeile 1\r\nZeile 2\n\tEingerückt", "Grüße an alle"},
           {"Ohne Zeit", at(2024, 5, 7), "", "", false, false, at(2024, 5, 9), "", ""},
           {"Leer", at(1999, 12, 31), "", "", false, false, {}, {}, {}}});
    // storedEvents leaves the mark out by default, so marks are not compared.
    const QStringList source = storedEvents();
    const QString file = temp.file(QStringLiteral("austausch.xml"));
    ASSERT_TRUE(dmData->DBExportXML(file, 0, 0, {}, {}, false, false));

    makeDatabase(QStringLiteral("Ziel"));
    ASSERT_TRUE(open(QStringLiteral("Ziel")));
    UserDoor::clear();
    ASSERT_TRUE(dmData->DBImportXMLFile(file));
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("Neue Ereignisse: 5\r\n")));
    const QStringList target = storedEvents();
    ASSERT_EQ(target.size(), source.size());
    // Compared line by line as std::string so that a failure prints a readable difference.
    for (int i = 0; i < source.size(); ++i)
        EXPECT_EQ(target[i].toStdString(), source[i].toStdString());
}

// The longest texts the event table takes, counted in characters, come back from an exported file
// unchanged; a long text one character longer is not saved at all.
TEST_F(ExchangeImport, TheLongestTextsGoThroughAnExportedFileAndLongerOnesAreNotSaved)
{
    // The expected message names 1048576 as the limit, so the test holds only while MaxMemoLength
    // has that value.
    const qsizetype longest = EventTable::MaxMemoLength;
    const QString emoji = QStringLiteral("\U0001F600"); // one character, two UTF-16 units
    // The remark is `longest` smileys, which is `longest` characters but twice as many UTF-16
    // units, so the limit must count characters. The title, Kategorie and Ort texts are as long as
    // filled makes them.
    enter(QStringLiteral("Lang"), {{filled(150), at(2024, 5, 6, 8, 15), filled(EventTable::KategorieSize), filled(40),
                                    true, false, at(2024, 5, 7, 9, 0), emoji.repeated(longest),
                                    // what the file spends the most characters on
                                    QStringLiteral("&\r").repeated(longest / 2)}});
    Table& table = dmData->tbDaten;
    const struct {
        const char* field;
        const char* label; // as the event sheet names it
        QString text;
    } memos[] = {{"Bemerkung", "Beschreibung", emoji.repeated(longest + 1)},
                 {"Text", "Kurzbeschreibung", QString(longest + 1, QLatin1Char('x'))}};
    // Each memo is one character over the limit: a post that succeeds is a failure, and a refusal
    // must carry FieldTooLong and name the field as the event sheet labels it.
    for (const auto& memo : memos) {
        table.append();
        table.fieldByName(QStringLiteral("Ereignis")).setAsString(QStringLiteral("Zu lang"));
        table.fieldByName(QLatin1String(memo.field)).setAsString(memo.text);
        try {
            table.post();
            ADD_FAILURE() << memo.field << " one character too long was saved";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), EngineError::FieldTooLong);
            EXPECT_EQ(error.message(), QStringLiteral("Der Text für das Feld „%1“ ist zu lang: 1048577 Zeichen, "
                                                      "erlaubt sind höchstens 1048576.")
                                           .arg(QString::fromUtf8(memo.label)));
        }
        // Drops the refused record, so that "Lang" keeps only the one entered event.
        table.cancel();
    }
    const QStringList source = storedEvents();
    ASSERT_EQ(source.size(), 1);
    const QString file = temp.file(QStringLiteral("lang.xml"));
    ASSERT_TRUE(dmData->DBExportXML(file, 0, 0, {}, {}, false, false));

    makeDatabase(QStringLiteral("Ziel"));
    ASSERT_TRUE(open(QStringLiteral("Ziel")));
    UserDoor::clear();
    ASSERT_TRUE(dmData->DBImportXMLFile(file)) << prompts().join('\n').left(500).toStdString();
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("Neue Ereignisse: 1\r\n"))) << prompts().join('\n').toStdString();
    // EXPECT_TRUE with == so that a failure does not print two texts of a million characters.
    EXPECT_TRUE(storedEvents() == source); // not printed: two texts of a million characters
}

// The events of an export larger than a file that is read whole could be (each with a text as
// long as the reader takes) go into a second database.
TEST_F(ExchangeImport, AnExportOfMoreThan256MegabytesImportsWhole)
{
    // 270 events of 1,000,000 characters each push the export past 256 MiB (qint64(256) << 20 =
    // 268435456 bytes). Each text is a single letter repeated: event 135 is all 'f' (135 % 26 =
    // 5).
    constexpr int Events = 270;
    const auto textOf = [](int i) { return QString(1'000'000, QLatin1Char('a' + i % 26)); };
    Query insert(&dmData->DataBase);
    // One prepared insert is run once per event with new parameter values. TStart is written by
    // hand to match Startdatum.
    insert.addSql(QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, Startdatum, TStart, Text) "
                                 "VALUES (:ID, :E, '2024-03-01', '2024-03-01 00:00:00', :T)"));
    for (int i = 0; i < Events; ++i) {
        insert.paramByName(QStringLiteral("ID")).setAsString(QStringLiteral("{GROSS-%1}").arg(i));
        insert.paramByName(QStringLiteral("E")).setAsString(QStringLiteral("Lang %1").arg(i));
        insert.paramByName(QStringLiteral("T")).setAsString(textOf(i));
        insert.execSql();
    }
    const QString file = temp.file(QStringLiteral("gross.xml"));
    ASSERT_TRUE(dmData->DBExportXML(file, 0, 0, {}, {}, false, false));
    ASSERT_GT(QFileInfo(file).size(), qint64(256) << 20);

    makeDatabase(QStringLiteral("Ziel"));
    ASSERT_TRUE(open(QStringLiteral("Ziel")));
    UserDoor::clear();
    ASSERT_TRUE(dmData->DBImportXMLFile(file)) << prompts().join('\n').toStdString();
    // The 270 events plus SetUp's two, all new in "Ziel".
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("Neue Ereignisse: %1\r\n").arg(Events + 2)))
        << prompts().join('\n').toStdString();
    EXPECT_EQ(count(), Events + 2);
    // Checks the first, the middle and the last event, with == so that a mismatch does not print a
    // million characters.
    for (const int i : {0, Events / 2, Events - 1})
        EXPECT_TRUE(stored(QStringLiteral("{GROSS-%1}").arg(i), "Text") == textOf(i)) << i;
}

// Each case is one event. Case 3 has no start date, so it takes the start of case 2 (01.05.1850)
// without a time. A day-0 end at midnight, an empty end and a blank end all mean no end. An end at
// midnight on another day keeps its date without a time.
TEST_F(ExchangeImport, DatesBefore1900AndEmptyDateElements)
{
    QXZeitbuchObj->ADatum = DateTimeValue::fromDate(QDate(2024, 1, 15));
    // In this order: each event follows the one before, whose start is the remembered date.
    const struct {
        const char* dates;
        const char* stored; // Startdatum|Startzeit|Enddatum|Endzeit
    } cases[] = {
        {"<Startdatum>2024-07-01T10:00:00</Startdatum><Enddatum/>", "01.07.2024|10:00:00||"},
        {"<Startdatum>1850-05-01T10:00:00</Startdatum><Enddatum>1850-05-02T12:00:00</Enddatum>",
         "01.05.1850|10:00:00|02.05.1850|12:00:00"},
        {"<Startdatum/><Enddatum></Enddatum>", "01.05.1850|||"},
        {"<Startdatum>0001-01-01T00:00:00</Startdatum><Enddatum>1899-12-30T00:00:00</Enddatum>",
         "01.01.0001|||"},
        {"<Startdatum>1899-12-29T23:59:00</Startdatum><Enddatum> </Enddatum>", "29.12.1899|23:59:00||"},
        {"<Startdatum>1899-12-28T08:00:00</Startdatum><Enddatum>1899-12-29T00:00:00</Enddatum>",
         "28.12.1899|08:00:00|29.12.1899|"},
    };
    QByteArray events;
    // Events get IDs {ALT-0}, {ALT-1}, ... in case order, so case i can be read back by its ID.
    for (int i = 0; i < int(std::size(cases)); ++i)
        events += "<Ereignis ID=\"{ALT-" + QByteArray::number(i) + "}\"><Ereignis>Alt " +
                  QByteArray::number(i) + "</Ereignis>" + cases[i].dates + "</Ereignis>\n";
    ASSERT_TRUE(dmData->DBImportXMLFile(xmlFile(events)));
    EXPECT_TRUE(prompts().value(0).contains(
        QStringLiteral("Neue Ereignisse: %1\r\nAktualisierte Ereignisse: 0\r\nÜbersprungene Ereignisse: 0")
            .arg(std::size(cases))))
        << prompts().join('\n').toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].dates);
        const QString id = QStringLiteral("{ALT-%1}").arg(i);
        EXPECT_EQ(QStringList({stored(id, "Startdatum"), stored(id, "Startzeit"), stored(id, "Enddatum"),
                               stored(id, "Endzeit")})
                      .join(QLatin1Char('|')),
                  QString::fromUtf8(cases[i].stored));
    }
}

// The same ID {TAG-0} is used every time; each file's one event is skipped, so no row with that ID
// ever exists. A day-0 end at midnight, accepted in the test above, means no end and is not
// refused.
TEST_F(ExchangeImport, The30thOfDecember1899IsRefusedNeverStoredAsAnotherDate)
{
    QXZeitbuchObj->ADatum = DateTimeValue::fromDate(QDate(2024, 1, 15));
    // Day 0 is the table's "no date": as a start, or as an end with a time, it cannot be stored.
    const struct {
        const char* title;
        const char* dates;
        const char* field;
    } cases[] = {
        {"Mit Uhrzeit", "<Startdatum>1899-12-30T10:00:00</Startdatum>", "Startdatum"},
        {"Um Mitternacht", "<Startdatum>1899-12-30T00:00:00</Startdatum>", "Startdatum"},
        {"Ende an Tag 0",
         "<Startdatum>1899-12-29T06:00:00</Startdatum><Enddatum>1899-12-30T08:00:00</Enddatum>", "Enddatum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        UserDoor::clear();
        const int before = count();
        // Exactly one message with zero new and zero updated events, giving the title and the
        // field that held day 0.
        ASSERT_TRUE(dmData->DBImportXMLFile(xmlFile(QByteArray("<Ereignis ID=\"{TAG-0}\"><Ereignis>") + c.title +
                                                    "</Ereignis>" + c.dates + "</Ereignis>\n")));
        EXPECT_EQ(prompts().value(0),
                  QStringLiteral("information: Die Daten wurden eingelesen.\r\n\r\nNeue Ereignisse: 0\r\n"
                                 "Aktualisierte Ereignisse: 0\r\nÜbersprungene Ereignisse: 1\r\n\r\nGrund des "
                                 "ersten übersprungenen Ereignisses: Das Ereignis „%1“ hat im Feld „%2“ den "
                                 "30.12.1899. Dieser Tag kann nicht gespeichert werden, er steht für „kein Datum“.")
                      .arg(QString::fromUtf8(c.title), QString::fromUtf8(c.field)));
        EXPECT_EQ(count(), before);
        EXPECT_EQ(stored(QStringLiteral("{TAG-0}"), "Startdatum"), QStringLiteral("<none>"));
    }
}

// Dates before 1900 and the first day of year 1 must survive export and import. The export must
// write them as ISO date-times.
TEST_F(ExchangeImport, EventsBefore1900GoThroughAnExportedFileUnchanged)
{
    enter(QStringLiteral("Alt"),
          {{"Einweihung", at(1850, 5, 1, 10, 0), "Fest", "", false, false, at(1850, 5, 2, 12, 0), {}, {}},
           {"Der erste Tag", at(1, 1, 1), "", "", false, false, {}, {}, {}},
           {"Vor dem Tag 0", at(1899, 12, 29, 23, 59), "", "", false, false, {}, {}, {}}});
    const QStringList source = storedEvents();
    ASSERT_EQ(source.size(), 3);
    // Reads the four date and time fields of an event found by its title, joined with '|'.
    const auto dates = [this](const char* title) {
        const QString id = idOf(QString::fromUtf8(title));
        return QStringList({stored(id, "Startdatum"), stored(id, "Startzeit"), stored(id, "Enddatum"),
                            stored(id, "Endzeit")})
            .join(QLatin1Char('|'));
    };
    const QString einweihung = QStringLiteral("01.05.1850|10:00:00|02.05.1850|12:00:00");
    ASSERT_EQ(dates("Einweihung"), einweihung);
    const QString file = temp.file(QStringLiteral("alt.xml"));
    ASSERT_TRUE(dmData->DBExportXML(file, 0, 0, {}, {}, false, false));
    // Checks the written dates, and with them the line break and six-space indent between the two
    // elements.
    EXPECT_TRUE(fileBytes(file).contains("<Startdatum>1850-05-01T10:00:00</Startdatum>\n"
                                         "      <Enddatum>1850-05-02T12:00:00</Enddatum>"));

    makeDatabase(QStringLiteral("Neu"));
    ASSERT_TRUE(open(QStringLiteral("Neu")));
    UserDoor::clear();
    // "Neu" is an empty new database, so all three events are new.
    ASSERT_TRUE(dmData->DBImportXMLFile(file));
    EXPECT_TRUE(
        prompts().value(0).contains(QStringLiteral("Neue Ereignisse: 3\r\nAktualisierte Ereignisse: 0\r\n"
                                                   "Übersprungene Ereignisse: 0")))
        << prompts().join('\n').toStdString();
    EXPECT_EQ(storedEvents(), source);
    EXPECT_EQ(dates("Einweihung"), einweihung);
    EXPECT_EQ(dates("Der erste Tag"), QStringLiteral("01.01.0001|||"));
    EXPECT_EQ(dates("Vor dem Tag 0"), QStringLiteral("29.12.1899|23:59:00||"));
}

// A description stored by an older version, holding each character a paste from Word may bring,
// goes through an exported file: what XML carries comes back as stored, vertical tab and form feed
// come back as line feeds and every other control character (C1 ones too) is left out, and the export's message
// names the event and each character it did not write as stored.
TEST_F(ExchangeImport, TextsComeBackAsStoredOrAsTheExportSaid)
{
    // A null `back` means the character comes back as stored. A non-empty `back` is a line feed,
    // and an empty one means the character is left out.
    struct Case {
        char32_t character;
        const char* back; // nullptr: as stored; "": left out
    };
    QList<Case> cases;
    // C0 controls except tab, LF and CR, which XML carries. Vertical tab and form feed turn into
    // line feeds and the rest are dropped.
    for (char32_t c = 0x01; c < 0x20; ++c) {
        if (c != '\t' && c != '\n' && c != '\r')
            cases.append({c, c == 0x0B || c == 0x0C ? "\n" : ""});
    }
    for (char32_t c : {0x00A0, 0x2028, 0x1F600})
        cases.append({c, nullptr});
    for (char32_t c : {0xFFFE, 0xFFFF})
        cases.append({c, ""});
    for (char32_t c : {0x0080, 0x0085, 0x009F}) // C1 controls, which the import refuses
        cases.append({c, ""});
    QString memo;
    QString expected;
    QStringList lineBreaks;
    QStringList leftOut;
    for (const Case& c : cases) {
        // Four hex digits at least, in upper case: 0x0B gives "U+000B" and 0x1F600 gives
        // "U+1F600".
        const QString code = QStringLiteral("U+%1").arg(uint(c.character), 4, 16, QLatin1Char('0')).toUpper();
        const QString character = QString::fromUcs4(&c.character, 1);
        // Each character is framed by its code, so the stored text shows which character was kept,
        // changed or dropped.
        memo += code + QLatin1Char('[') + character + QStringLiteral("] ");
        expected += code + QLatin1Char('[') + (c.back ? QString::fromUtf8(c.back) : character) + QStringLiteral("] ");
        // Codes are collected in case order, so the message lists U+FFFE and U+FFFF before the C1
        // controls.
        if (c.back)
            (*c.back ? lineBreaks : leftOut).append(code);
    }
    enter(QStringLiteral("Schule"),
          {{"Gedicht", at(2024, 5, 6), "", "", false, false, {}, memo, QStringLiteral("Seite 1\fSeite 2")}});
    const QString file = temp.file(QStringLiteral("austausch.xml"));
    UserDoor::clear();
    // The export succeeds but warns, naming the event with its date and, for each field, the
    // characters it changed. The form feed in the short description is reported as a line break.
    ASSERT_TRUE(dmData->DBExportXML(file, 0, 0, {}, {}, false, false));
    EXPECT_EQ(prompts(),
              QStringList{QStringLiteral("warning: Die Daten wurden in die Datei\r\n\r\naustausch.xml\r\n\r\nim Ordner"
                                         "\r\n\r\n%1\r\n\r\ngespeichert.\r\n\r\nZeichen, die eine XML-Datei nicht "
                                         "aufnehmen kann, wurden geändert:\r\n\r\n„Gedicht“ (06.05.2024) – "
                                         "Beschreibung: %2 als Zeilenumbruch geschrieben, %3 weggelassen; "
                                         "Kurzbeschreibung: U+000C als Zeilenumbruch geschrieben")
                              .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath()),
                                   lineBreaks.join(QStringLiteral(", ")), leftOut.join(QStringLiteral(", ")))});

    makeDatabase(QStringLiteral("Ziel"));
    ASSERT_TRUE(open(QStringLiteral("Ziel")));
    UserDoor::clear();
    ASSERT_TRUE(dmData->DBImportXMLFile(file));
    // Gedicht plus the two events of SetUp.
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("Neue Ereignisse: 3\r\n"))) << prompts().join('\n').toStdString();
    const QString id = idOf(QStringLiteral("Gedicht"));
    EXPECT_EQ(stored(id, "Bemerkung"), expected);
    // The form feed of the short description comes back as a line feed.
    EXPECT_EQ(stored(id, "Text"), QStringLiteral("Seite 1\nSeite 2"));
}

// Every import takes an event's texts as the sheet takes them: line breaks as line feeds, and an
// event with any other character XML cannot carry left out with the reason.
TEST_F(ExchangeImport, AnImportedTextHoldsLineFeedsForLineBreaksAndNoOtherControlCharacter)
{
    // EventImport is used directly, without a file, so the texts reach it exactly as given: a
    // remark with a vertical tab and a form feed, and a copy of it with an escape character in
    // Ort.
    ExchangeEvent pasted;
    pasted.id = QStringLiteral("{WORD}");
    pasted.ereignis = QStringLiteral("Aus Word");
    pasted.bemerkung = QStringLiteral("Zeile 1\vZeile 2\fEnde");
    ExchangeEvent control = pasted;
    control.id = QStringLiteral("{STEUER}");
    control.ereignis = QStringLiteral("Mit Steuerzeichen");
    control.ort = QStringLiteral("Aula\x1b");
    // Both events are handed over with add and saved by commit, which returns the counts and the
    // first refusal.
    EventImport import(dmData->tbDaten, dmData->DataBase, nullptr);
    import.add(pasted);
    import.add(control);
    const EventImport::Summary summary = import.commit();
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(summary.firstRefusal, QStringLiteral("Das Ereignis „Mit Steuerzeichen“ enthält im Feld „Ort“ das Zeichen "
                                                   "U+001B, das eine XML-Datei nicht aufnehmen kann."));
    // Vertical tab and form feed are both stored as line feeds.
    EXPECT_EQ(stored(pasted.id, "Bemerkung"), QStringLiteral("Zeile 1\nZeile 2\nEnde"));
    // An event refused for a control character is skipped as a whole, not stored with the
    // character removed.
    EXPECT_EQ(stored(control.id, "Ereignis"), QStringLiteral("<none>"));
}

TEST_F(ExchangeImport, NothingWithoutAnOpenDatabase)
{
    const QString file = xmlFile("<Ereignis ID=\"{Z}\"><Ereignis>X</Ereignis></Ereignis>\n");
    // With no database open, neither import may do anything.
    dmData->DBClose();
    EXPECT_FALSE(dmData->DBImportXMLFile(file));
    dmData->DBImportXML();
    // Nothing was shown at all, not even the file dialog.
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

} // namespace
