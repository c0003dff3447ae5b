/*
 * Tests the data import from the predecessor's table "zeitbuch.dat" into the current database.
 * writeOldTable builds such a table through the same engine. importFile runs the import and
 * returns the last prompt's text. stored and eventCount read the result back with SQL. The cases
 * cover the counts of inserted, updated and skipped events, missing end dates, years before 1900,
 * the list filter, files that are no table, errors during the run, control characters, a read-only
 * database, choosing the file and execute().
 */
#include <gtest/gtest.h>

#include "ListFilterFixture.h"

#include "database/TdmData.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"
#include "platform/widgets/UserDoor.h"
#include "ui/TfrmImportData.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// title goes to Ereignis, start to ADatum/AZeit, end to EDatum/EZeit, homepage to AL and bemerkung
// to Bemerkung.
struct OldEvent {
    QString title;
    QDateTime start;
    QDateTime end; // invalid: no end date and time
    QString kategorie;
    bool homepage = false;
    QString bemerkung;
};

// All dates fall in 2024; the hour and minute default to midnight.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// The predecessor's event table, written through the engine as "zeitbuch.dat" in folder.
QString writeOldTable(const QString& folder, const QList<OldEvent>& events)
{
    QDir().mkpath(folder);
    Session session;
    Database db(&session);
    db.setDirectory(folder);
    db.connect();
    TableDef def;
    def.fields = {
        {QStringLiteral("ADatum"), FieldType::Date, 0, false},   {QStringLiteral("AZeit"), FieldType::Time, 0, false},
        {QStringLiteral("EDatum"), FieldType::Date, 0, false},   {QStringLiteral("EZeit"), FieldType::Time, 0, false},
        {QStringLiteral("Ereignis"), FieldType::String, 250, false},
        {QStringLiteral("Kategorie"), FieldType::String, 80, false},
        {QStringLiteral("AL"), FieldType::Boolean, 0, false},   {QStringLiteral("Bemerkung"), FieldType::Memo, 0, false},
    };
    // The table is named "zeitbuch"; the returned path shows the engine keeps it as "zeitbuch.dat"
    // in the folder.
    db.createTable(QStringLiteral("zeitbuch"), def, QString());
    Query q(&db);
    q.addSql(QStringLiteral("INSERT INTO zeitbuch (ADatum, AZeit, EDatum, EZeit, Ereignis, Kategorie, AL, Bemerkung)"));
    q.addSql(QStringLiteral("VALUES (:ADatum, :AZeit, :EDatum, :EZeit, :Ereignis, :Kategorie, :AL, :Bemerkung)"));
    for (const OldEvent& e : events) {
        q.paramByName(QStringLiteral("ADatum")).setAsDate(DateTimeValue::fromDate(e.start.date()));
        q.paramByName(QStringLiteral("AZeit")).setAsTime(DateTimeValue::fromTime(e.start.time()));
        // An invalid end leaves both end fields null instead of storing a date.
        if (e.end.isValid()) {
            q.paramByName(QStringLiteral("EDatum")).setAsDate(DateTimeValue::fromDate(e.end.date()));
            q.paramByName(QStringLiteral("EZeit")).setAsTime(DateTimeValue::fromTime(e.end.time()));
        } else {
            q.paramByName(QStringLiteral("EDatum")).clear();
            q.paramByName(QStringLiteral("EZeit")).clear();
        }
        q.paramByName(QStringLiteral("Ereignis")).setAsString(e.title);
        q.paramByName(QStringLiteral("Kategorie")).setAsString(e.kategorie);
        q.paramByName(QStringLiteral("AL")).setAsBoolean(e.homepage);
        q.paramByName(QStringLiteral("Bemerkung")).setAsString(e.bemerkung);
        q.execSql();
    }
    // The connection is closed before the file's path is handed to the import.
    db.disconnect();
    return folder + QStringLiteral("zeitbuch.dat");
}

// Five rows. The untitled one is always skipped. "FESTAKT" and "Festakt" count as two events. On a
// second run all four titled rows count as updated, as summary(0, 4, 1) below shows.
QList<OldEvent> oldChronicle()
{
    return {
        {"Sommerfest", at(3, 4), {}, "Feste", true, "mit Grillen"},
        {"FESTAKT", at(3, 6, 10), at(3, 6, 12), "Schule", false, ""},
        {"Festakt", at(3, 6, 10), {}, "Schule", false, ""}, // another title: the case counts
        {"", at(3, 8), {}, "Feste", false, "ohne Titel"},
        {"Projektwoche", at(3, 18, 8), at(3, 22, 13), "Projekte", true, "Zeile 1\r\nZeile 2"},
    };
}

// Final message of a successful run, in CRLF lines. The abort message reuses its part after the
// blank line.
QString summary(int inserted, int updated, int skipped)
{
    return QStringLiteral("Datenimport abgeschlossen:\r\n\r\n%1  Datensätze eingefügt\r\n%2  Datensätze aktualisiert\r\n"
                          "%3  unbrauchbare Datensätze ausgelassen\r\n")
        .arg(inserted)
        .arg(updated)
        .arg(skipped);
}

class ImportDataTest : public ListFilterFixture {
protected:
    QString oldFolder() const { return temp.path() + QStringLiteral("sprog/zeitbuch/"); }

    // Runs the import of file and answers the message it ended with.
    QString importFile(const QString& file)
    {
        // Cleared so that lastShown() is the message this import ended with.
        UserDoor::clear();
        TfrmImportData dialog;
        dialog.ImportFileName = file;
        dialog.btImportClick();
        // The progress bar must be hidden again once the import is over.
        EXPECT_FALSE(dialog.ProgressBar->isVisible());
        return UserDoor::lastShown().text;
    }

    // The events with this title: start, end date, category, homepage flag, remark.
    QStringList stored(const QString& title) const
    {
        // Fields are joined by '|': Startdatum, Startzeit, Enddatum, Endzeit, Kategorie, Internet,
        // Bemerkung. So section 2 is the end date, section 4 onward is
        // "Kategorie|Internet|Bemerkung" and section 6 is the remark.
        Query q(&dmData->DataBase);
        q.addSql(QStringLiteral("SELECT * FROM zeitbuch WHERE Ereignis = :E ORDER BY TStart"));
        q.paramByName(QStringLiteral("E")).setAsString(title);
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next()) {
            const auto text = [&q](const char* name) { return q.fieldByName(QLatin1String(name)).asString(); };
            rows.append(QStringList{text("Startdatum"), text("Startzeit"), text("Enddatum"), text("Endzeit"),
                                    text("Kategorie"), text("Internet"), text("Bemerkung")}
                            .join(QLatin1Char('|')));
        }
        return rows;
    }

    int eventCount() const
    {
        Query q(&dmData->DataBase);
        q.addSql(QStringLiteral("SELECT COUNT(*) AS N FROM zeitbuch"));
        q.open();
        return q.fieldByName(QStringLiteral("N")).asInteger();
    }
};

} // namespace

TEST_F(ImportDataTest, MergesNewUpdatedAndSkippedEventsAndASecondRunAddsNothing)
{
    const QString file = writeOldTable(oldFolder(), oldChronicle());
    const int before = eventCount();
    // Two events are new and two match existing ones; the count grows only by the new ones.
    EXPECT_EQ(importFile(file), summary(2, 2, 1));
    EXPECT_EQ(eventCount(), before + 2);
    EXPECT_EQ(stored(QStringLiteral("Sommerfest")).size(), 1);
    EXPECT_EQ(stored(QStringLiteral("Sommerfest")).first().section(QLatin1Char('|'), 4), "Feste|True|mit Grillen");
    EXPECT_EQ(stored(QStringLiteral("FESTAKT")).size(), 1);
    EXPECT_EQ(stored(QStringLiteral("Festakt")).size(), 1);
    const QStringList projekt = stored(QStringLiteral("Projektwoche"));
    ASSERT_EQ(projekt.size(), 1);
    EXPECT_TRUE(projekt.first().startsWith(QStringLiteral("18.03.2024|08:00:00|22.03.2024|13:00:00|Projekte|True|")))
        << projekt.first().toStdString();
    // A CRLF inside the remark arrives unchanged.
    EXPECT_TRUE(projekt.first().endsWith(QStringLiteral("Zeile 1\r\nZeile 2")));

    // The second run finds all four titled events and adds none.
    EXPECT_EQ(importFile(file), summary(0, 4, 1));
    EXPECT_EQ(eventCount(), before + 2);
    EXPECT_EQ(dmData->tbDaten.state(), DatasetState::Browse);
}

TEST_F(ImportDataTest, AnEventWithoutEndDateEndsOnItsStartDateOnlyWithALaterEndTime)
{
    struct Case {
        const char* title;
        QTime endTime; // invalid: none
        const char* enddatum;
    };
    // Without an end date, an end time of 18:00 after a 9:00 start gives the start date as the end
    // date. With no end time at all, the end date stays empty.
    const Case cases[] = {
        {"Ohne Ende", QTime(), ""},
        {"Ende am Abend", QTime(18, 0), "12.04.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case writes its own folder, because writeOldTable always creates a table of the
        // same name.
        const QString folder = oldFolder() + QString::fromUtf8(c.title) + QLatin1Char('/');
        const QString file = writeOldTable(folder, {{c.title, at(4, 12, 9), {}, "", false, ""}});
        if (c.endTime.isValid()) {
            // The end time without an end date, set through the engine's SQL on the source.
            Session session;
            Database db(&session);
            db.setDirectory(folder);
            db.connect();
            Query q(&db);
            q.addSql(QStringLiteral("UPDATE zeitbuch SET EZeit = :Z"));
            q.paramByName(QStringLiteral("Z")).setAsTime(DateTimeValue::fromTime(c.endTime));
            q.execSql();
            db.disconnect();
        }
        EXPECT_EQ(importFile(file), summary(1, 0, 0));
        const QStringList rows = stored(QString::fromUtf8(c.title));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().section(QLatin1Char('|'), 2, 2), QString::fromUtf8(c.enddatum));
    }
}

TEST_F(ImportDataTest, DaysBefore1900AreDates)
{
    const QDateTime einweihung(QDate(1850, 5, 1), QTime(10, 0));
    // The first event ends one day and two hours after 1 May 1850, 10:00, i.e. 2 May 12:00. The
    // second starts at midnight on 1 Jan of year 1.
    const QString file = writeOldTable(oldFolder(), {{"Einweihung", einweihung, einweihung.addDays(1).addSecs(7200), "Alt", false, ""},
                                                     {"Der erste Tag", QDateTime(QDate(1, 1, 1), QTime(0, 0)), {}, "Alt", false, ""}});
    EXPECT_EQ(importFile(file), summary(2, 0, 0));
    EXPECT_EQ(stored(QStringLiteral("Einweihung")), QStringList{"01.05.1850|10:00:00|02.05.1850|12:00:00|Alt|False|"});
    // A start at midnight with no end leaves the start time, end date and end time empty.
    EXPECT_EQ(stored(QStringLiteral("Der erste Tag")), QStringList{"01.01.0001||||Alt|False|"});
    EXPECT_EQ(importFile(file), summary(0, 2, 0));
}

TEST_F(ImportDataTest, FindsEventsOutsideTheListsFilterAndKeepsTheFilter)
{
    const QString file = writeOldTable(oldFolder(), oldChronicle());
    // The list is filtered to two events before the import.
    EXPECT_EQ(listed(QStringLiteral("Kategorie='Sport*'")), (QStringList{"Wochenende", "Folgetag"}));
    const int before = eventCount();
    // Events outside the filter are still found and updated, as the counts match the unfiltered
    // run.
    EXPECT_EQ(importFile(file), summary(2, 2, 1));
    EXPECT_EQ(eventCount(), before + 2);
    EXPECT_EQ(stored(QStringLiteral("Sommerfest")).size(), 1);
    // Afterwards the filter is still active and the list shows the same two events.
    EXPECT_TRUE(dmData->tbDaten.filtered());
    QStringList titles;
    for (dmData->tbDaten.first(); !dmData->tbDaten.eof(); dmData->tbDaten.next())
        titles.append(dmData->tbDaten.fieldByName(QStringLiteral("Ereignis")).asString());
    EXPECT_EQ(titles, (QStringList{"Wochenende", "Folgetag"}));
}

TEST_F(ImportDataTest, AFileThatIsNoTableOfTheEngineStaysUntouched)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    // Four contents that are no table of the engine, including an empty file.
    const Case cases[] = {
        {"text", QByteArray("Kein Zeitbuch, nur Text.\r\n")},
        {"old engine", QByteArray("\x03\x00\x00\x00PDX-Tabelle", 15) + QByteArray(2048, '\x01')},
        {"empty", QByteArray()},
        {"sqlite header only", QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0')},
    };
    const int before = eventCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = oldFolder() + QString::fromUtf8(c.name) + QLatin1Char('/');
        QDir().mkpath(folder);
        // Each content sits in its own folder under the name the import looks for.
        const QString file = temp.write(QStringLiteral("sprog/zeitbuch/%1/zeitbuch.dat").arg(c.name), c.content);
        EXPECT_EQ(importFile(file), QStringLiteral("Datenbank konnte nicht geöffnet werden."));
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), c.content);
        // The file is unchanged and no other file appears beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"zeitbuch.dat"});
    }
    // A table of the engine without the predecessor's fields.
    const QString events = QXProgObj->DataDir() + QStringLiteral("Chronik/zeitbuch.dat");
    // The program's own event table opens but lacks the predecessor's fields, and is refused with
    // the same message.
    EXPECT_EQ(importFile(events), QStringLiteral("Datenbank konnte nicht geöffnet werden."));
    EXPECT_EQ(eventCount(), before);
}

TEST_F(ImportDataTest, AnErrorMidwayReportsItWithTheCountsAndLeavesNothingPending)
{
    QList<OldEvent> old = oldChronicle();
    // A 200-character title fits the source's 250-character field and is placed second, after
    // "Sommerfest".
    old.insert(1, {QString(200, QLatin1Char('x')), at(3, 5), {}, "", false, ""});
    const QString file = writeOldTable(oldFolder(), old);
    const int before = eventCount();
    const QString message = importFile(file);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Der Datenimport wurde abgebrochen:\r\n\r\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("zu lang")));
    // The message ends with the counts reached before the stop: the first row, "Sommerfest",
    // counted as updated.
    EXPECT_TRUE(message.endsWith(summary(0, 1, 0).section(QStringLiteral("\r\n\r\n"), 1)));
    EXPECT_EQ(dmData->tbDaten.state(), DatasetState::Browse);
    // The event count is unchanged and "Sommerfest" keeps its remark.
    EXPECT_EQ(eventCount(), before);
    EXPECT_EQ(stored(QStringLiteral("Sommerfest")).first().section(QLatin1Char('|'), 6), "mit Grillen");
}

// The predecessor's texts enter as the sheet takes them: Word's line breaks as line feeds; an event
// holding any other character that XML cannot carry stops the import, named with its field.
TEST_F(ImportDataTest, LineBreaksOfWordEnterAsLineFeedsAndAControlCharacterStopsTheImport)
{
    // The first row's remark holds \v and \f. The second row's category ends in U+0007.
    const QString file = writeOldTable(oldFolder(), {{"Aus Word", at(4, 2), {}, "Feste", false, "Zeile 1\vZeile 2\fEnde"},
                                                     {"Mit Glocke", at(4, 3), {}, "Feste\x07", false, ""},
                                                     {"Danach", at(4, 4), {}, "Feste", false, ""}});
    const QString message = importFile(file);
    EXPECT_EQ(message, QStringLiteral("Der Datenimport wurde abgebrochen:\r\n\r\nDas Ereignis „Mit Glocke“ enthält im "
                                      "Feld „Kategorie“ das Zeichen U+0007, das eine XML-Datei nicht aufnehmen kann."
                                      "\r\n\r\n")
                           + summary(1, 0, 0).section(QStringLiteral("\r\n\r\n"), 1));
    // \v and \f both become line feeds. The event with U+0007 is not stored, and the counts show
    // one insert before the stop.
    EXPECT_EQ(stored(QStringLiteral("Aus Word")).value(0).section(QLatin1Char('|'), 6), "Zeile 1\nZeile 2\nEnde");
    EXPECT_TRUE(stored(QStringLiteral("Mit Glocke")).isEmpty());
    EXPECT_EQ(dmData->tbDaten.state(), DatasetState::Browse);
}

TEST_F(ImportDataTest, AReadOnlyDatabaseIsNotChanged)
{
    const QString file = writeOldTable(oldFolder(), oldChronicle());
    const int before = eventCount();
    QXProgObj->ReadOnly = true;
    EXPECT_EQ(importFile(file), QStringLiteral("Die Datenbank ist schreibgeschützt."));
    // The flag is restored before the count check.
    QXProgObj->ReadOnly = false;
    EXPECT_EQ(eventCount(), before);
}

TEST_F(ImportDataTest, ChoosingTheFileEnablesReadingIn)
{
    const QString file = writeOldTable(oldFolder(), oldChronicle());
    struct Case {
        QString answer;
        bool enabled;
        const char* label;
    };
    // A path enables the import button and shows only the file name. An empty answer (cancel)
    // clears the previous choice, disables the button and empties the label.
    const Case cases[] = {{file, true, "zeitbuch.dat"}, {QString(), false, ""}};
    TfrmImportData dialog;
    for (const Case& c : cases) {
        UserDoor::clear();
        UserDoor::queueAnswer(c.answer);
        dialog.btImportFileClick();
        EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Datenimport SchulZEITBUCH 2x"));
        EXPECT_EQ(dialog.ImportFileName, c.answer);
        EXPECT_EQ(dialog.btImport->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.lbImportFile->text(), QString::fromUtf8(c.label));
    }
}

TEST_F(ImportDataTest, ExecuteAnswersTheClosingButtonAndStandsOnTheFirstEvent)
{
    for (const bool closed : {true, false}) {
        // The table is moved to its last record, so standing on record 1 afterwards comes from
        // execute().
        dmData->tbDaten.last();
        TfrmImportData dialog;
        dialog.ImportFileName = QStringLiteral("alt");
        UserDoor::clear();
        UserDoor::queueAnswer(closed);
        // execute() returns the queued closing answer, and each time clears ImportFileName and
        // re-enables the table's controls.
        EXPECT_EQ(dialog.execute(), closed);
        EXPECT_TRUE(dialog.ImportFileName.isEmpty());
        EXPECT_EQ(dmData->tbDaten.recNo(), 1);
        EXPECT_FALSE(dmData->tbDaten.controlsDisabled());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datenimport aus SchulZEITBUCH 2x"));
    }
}
