/*
 * Tests the event rules bound to a table of the event database, driving a real Table over a
 * database in a temporary folder with the clock fixed at 2024-03-15 09:30. The fixture creates the
 * zeitbuch table, binds the rules to the table before opening it, and binds them to its fields
 * after each open, so every reopen in a test goes through open(). Tests append, edit and post
 * records, then check the normalised and calculated fields, the remembered date in the settings
 * and the prompts collected by UserDoor, which is cleared before and after each test. One test
 * reads the stored file directly through SQLite to check how the start is stored as text.
 */
#include <gtest/gtest.h>

#include "database/EventRules.h"
#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/dataset/Table.h"
#include "platform/system/Clock.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"
#include "support/TempDir.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QRegularExpression>

namespace {

// Date-only serial value with no time part, as stored in the date fields.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// Time-only fraction of a day with no date; added to a day() value it gives a full start or end.
TDateTime at(int h, int n)
{
    return DateTimeValue::fromTime(QTime(h, n));
}

const QDate kToday(2024, 3, 15);

// The TStart texts in the file, read without the engine, ordered by title.
QStringList storedStarts(const QString& path)
{
    // Uses plain SQLite in read-only mode, so the check sees the stored text and not the value the
    // table layer converts it to. If opening or preparing fails, the list comes back empty and the
    // comparison in the test fails. SQLite's finalize and close accept null handles, so the
    // cleanup below runs on every path.
    QStringList texts;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT TStart FROM zeitbuch ORDER BY Ereignis", -1, &statement, nullptr) ==
            SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            texts.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return texts;
}

// An event table in a temporary database folder, with the rules bound as the data module binds them.
class EventRulesTable : public ::testing::Test {
  protected:
    // The clock is fixed first, so "today" is 2024-03-15 for every rule. The remembered date is
    // reset to 0, so new records fall back to today. The table is created and the rules are bound
    // before the first open.
    void SetUp() override
    {
        Clock::setFixed(QDateTime(kToday, QTime(9, 30)));
        Qxdate::initialize();
        UserDoor::clear();
        settings.ADatum = 0;
        db.setDirectory(dir.path());
        db.connect();
        db.createTable(QStringLiteral("zeitbuch"), EventTable::definition());
        rules.bind(table);
        table.setTableName(QLatin1String(EventTable::FileName));
        open(table);
    }

    void TearDown() override
    {
        table.close();
        db.disconnect();
        UserDoor::clear();
        Clock::reset();
    }

    // Every open, including a reopen after close, must go through here so the index and the field
    // rules are set again on the fields of the open table.
    void open(Table& t)
    {
        t.open();
        t.setIndexName(QStringLiteral("ixDatum"));
        rules.bindFields(t);
    }

    Field& f(const char* name) { return table.fieldByName(QLatin1String(name)); }

    // Appends and saves an event with a title and a start.
    void addEvent(const QString& title, TDateTime start, TDateTime time = 0)
    {
        // A time of 0 leaves Startzeit untouched, so the record is saved without a start time.
        table.append();
        f("Ereignis").setAsString(title);
        f("Startdatum").setAsDateTime(start);
        if (time != 0)
            f("Startzeit").setAsDateTime(time);
        table.post();
    }

    TempDir dir;
    Session session{QStringLiteral("Session_1")};
    Database db{&session, QStringLiteral("Data")};
    TQXZeitbuch settings;
    EventRules rules{settings};
    Table table{&db};
};

TEST_F(EventRulesTable, NewEventStartsOnTheRememberedDateWithDefaults)
{
    // The remembered date carries half a day, which is noon; the expectation below shows that a
    // new record takes only its date part.
    settings.ADatum = day(2024, 2, 1) + 0.5;
    table.append();
    EXPECT_EQ(f("Startdatum").asDateTime(), day(2024, 2, 1));
    // The ID must be an upper-case GUID in braces, in hex groups of 8-4-4-4-12.
    const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(guid.match(f("ID").asString()).hasMatch()) << f("ID").asString().toStdString();
    // On append these flags are expected to be set to false, not left null.
    for (const char* flag : {"M", "Internet", "Schulnet"}) {
        EXPECT_FALSE(f(flag).isNull()) << flag;
        EXPECT_FALSE(f(flag).asBoolean()) << flag;
    }
    for (const char* empty :
         {"Ereignis", "Startzeit", "Enddatum", "Endzeit", "Kategorie", "Ort", "Bemerkung"})
        EXPECT_TRUE(f(empty).isNull()) << empty;
    table.cancel();

    // With no remembered date, a new record starts on today's date from the fixed clock.
    settings.ADatum = 0;
    table.append();
    EXPECT_EQ(f("Startdatum").asDateTime(), day(2024, 3, 15));
    table.cancel();
}

TEST_F(EventRulesTable, SaveWithoutDatesGivesTodayAndZeroEnd)
{
    table.append();
    f("Ereignis").setAsString(QStringLiteral("Elternabend"));
    // Clearing Startdatum and M checks that saving fills them again. The start becomes today and M
    // becomes false. TEnde is stored as 0 rather than null, while the end fields stay null.
    f("Startdatum").clear();
    f("M").clear();
    table.post();

    EXPECT_EQ(f("Startdatum").asDateTime(), day(2024, 3, 15));
    EXPECT_TRUE(f("Enddatum").isNull());
    EXPECT_TRUE(f("Endzeit").isNull());
    EXPECT_EQ(f("TStart").asDateTime(), day(2024, 3, 15));
    EXPECT_FALSE(f("TEnde").isNull());
    EXPECT_EQ(f("TEnde").asDateTime(), 0.0);
    EXPECT_FALSE(f("M").isNull());
    EXPECT_FALSE(f("M").asBoolean());

    // The next new event starts on the date of the last saved one.
    addEvent(QStringLiteral("Sportfest"), day(2024, 6, 20));
    // Posting records the saved start in settings.ADatum, and the next append takes it from there.
    EXPECT_EQ(settings.ADatum, day(2024, 6, 20));
    table.append();
    EXPECT_EQ(f("Startdatum").asDateTime(), day(2024, 6, 20));
    table.cancel();
}

TEST_F(EventRulesTable, SavedFieldsFollowTheNormalisation)
{
    // Each case sets start date d plus the fields below, where 0 means the field is left unset. It
    // then gives the expected end fields, their null state and TEnde after post.
    struct Case {
        const char* name;
        TDateTime startZeit, endDatum, endZeit;
        bool endDatumNull, endZeitNull;
        TDateTime wantEndDatum, wantEndZeit, wantTEnde;
    };
    const TDateTime d = day(2024, 5, 10);
    // A midnight start counts as no start time. An end date before the start with no end time is
    // dropped and TEnde is 0. An end time alone takes the start date, so TEnde is d + 10:00. On
    // the same day, an end time before the start is raised to the start time of 10:00. Equal times
    // clear both end fields.
    const Case cases[] = {
        {"start at midnight counts as no start time", at(0, 0), 0, 0, true, true, 0, 0, 0},
        {"end before start without end time", at(8, 0), day(2024, 5, 1), 0, true, true, 0, 0, 0},
        {"end time but no end date", at(8, 0), 0, at(10, 0), false, false, d, at(10, 0), d + at(10, 0)},
        {"same day, end time before start", at(10, 0), d, at(8, 0), false, false, d, at(10, 0),
         d + at(10, 0)},
        {"same day, equal times", at(10, 0), d, at(10, 0), true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        table.append();
        f("Ereignis").setAsString(QString::fromUtf8(c.name));
        f("Startdatum").setAsDateTime(d);
        f("Startzeit").setAsDateTime(c.startZeit);
        if (c.endDatum != 0)
            f("Enddatum").setAsDateTime(c.endDatum);
        if (c.endZeit != 0)
            f("Endzeit").setAsDateTime(c.endZeit);
        table.post();

        EXPECT_EQ(f("Enddatum").isNull(), c.endDatumNull) << c.name;
        EXPECT_EQ(f("Endzeit").isNull(), c.endZeitNull) << c.name;
        EXPECT_EQ(f("Enddatum").asDateTime(), c.wantEndDatum) << c.name;
        EXPECT_NEAR(f("Endzeit").asDateTime(), c.wantEndZeit, 1e-9) << c.name;
        // The expected TStart is the date plus the start time, except for a midnight start, which
        // counts as none and leaves TStart at the bare date.
        EXPECT_NEAR(f("TStart").asDateTime(), d + (c.startZeit == at(0, 0) ? 0 : c.startZeit), 1e-9)
            << c.name;
        EXPECT_NEAR(f("TEnde").asDateTime(), c.wantTEnde, 1e-9) << c.name;
        if (c.startZeit == at(0, 0)) {
            EXPECT_TRUE(f("Startzeit").isNull());
            EXPECT_TRUE(f("SZeit").asString().isEmpty());
        }
    }
}

TEST_F(EventRulesTable, CalculatedFieldsOfEachRecord)
{
    // Each case gives the inputs and the expected calculated texts: weekday abbreviation,
    // dd.MM.yyyy date, HH:mm time or empty, week number, SStatus and end weekday.
    struct Case {
        const char* title;
        TDateTime start, time, end;
        bool internet;
        const char *sTag, *sDatum, *sZeit;
        int week;
        const char *sStatus, *eTag;
    };
    // The weeks follow ISO numbering. Monday 2024-12-30 falls in week 1 of 2025, and Sunday
    // 2021-01-03 falls in week 53 of 2020. Only the case with Internet set expects SStatus "H".
    const Case cases[] = {
        {"Jahreswechsel", day(2024, 12, 30), at(14, 5), day(2025, 1, 3), true, "Mo", "30.12.2024", "14:05", 1,
         "H", "Fr"},
        {"Sonntag", day(2021, 1, 3), 0, 0, false, "So", "03.01.2021", "", 53, "", ""},
        {"Mitte", day(2024, 3, 13), at(7, 45), 0, false, "Mi", "13.03.2024", "07:45", 11, "", ""},
    };
    for (const Case& c : cases) {
        table.append();
        f("Ereignis").setAsString(QLatin1String(c.title));
        f("Startdatum").setAsDateTime(c.start);
        if (c.time != 0)
            f("Startzeit").setAsDateTime(c.time);
        if (c.end != 0)
            f("Enddatum").setAsDateTime(c.end);
        f("Internet").setAsBoolean(c.internet);
        table.post();
    }
    // Closing and reopening means the checks run on records read back from storage, so the
    // calculated fields must be derived on load and not only kept from the post.
    table.close();
    open(table);
    for (const Case& c : cases) {
        ASSERT_TRUE(table.locate(QStringLiteral("Ereignis"), QLatin1String(c.title))) << c.title;
        EXPECT_EQ(f("STag").asString(), QLatin1String(c.sTag)) << c.title;
        EXPECT_EQ(f("SDatum").asString(), QLatin1String(c.sDatum)) << c.title;
        EXPECT_EQ(f("SZeit").asString(), QLatin1String(c.sZeit)) << c.title;
        EXPECT_EQ(f("Kalenderwoche").asInteger(), c.week) << c.title;
        EXPECT_EQ(f("SStatus").asString(), QLatin1String(c.sStatus)) << c.title;
        EXPECT_EQ(f("ETag").asString(), QLatin1String(c.eTag)) << c.title;
    }
    // The cursor still stands on "Mitte", the last event located, so these are its display texts.
    EXPECT_EQ(f("Startdatum").displayText(), QStringLiteral("13.03.2024"));
    EXPECT_EQ(f("Startzeit").displayText(), QStringLiteral("07:45"));
}

TEST_F(EventRulesTable, StartAndEndJoinDateAndTimeByTheDayRuleAlsoBefore1900)
{
    // 30.12.1899 is day 0, which the rules read as no date; the codec tests cover it.
    struct Case {
        const char* title;
        QDate date;
        QTime time; // invalid: no time
        const char *stored, *sTag, *sDatum, *sZeit;
        int week;
    };
    // The titles A to G are in chronological order, so the date index must list them as ABCDEFG. D
    // has no time and is stored at midnight. The weeks show the year change: Sunday 1899-12-31 is
    // still in week 52, and Monday 1900-01-01 begins week 1.
    const Case cases[] = {
        {"A", {1850, 5, 1}, {10, 0}, "1850-05-01 10:00:00", "Mi", "01.05.1850", "10:00", 18},
        {"B", {1850, 5, 2}, {8, 30}, "1850-05-02 08:30:00", "Do", "02.05.1850", "08:30", 18},
        {"C", {1899, 12, 29}, {6, 0}, "1899-12-29 06:00:00", "Fr", "29.12.1899", "06:00", 52},
        {"D", {1899, 12, 31}, {}, "1899-12-31 00:00:00", "So", "31.12.1899", "", 52},
        {"E", {1899, 12, 31}, {23, 30}, "1899-12-31 23:30:00", "So", "31.12.1899", "23:30", 52},
        {"F", {1900, 1, 1}, {12, 0}, "1900-01-01 12:00:00", "Mo", "01.01.1900", "12:00", 1},
        {"G", {2100, 7, 1}, {18, 15}, "2100-07-01 18:15:00", "Do", "01.07.2100", "18:15", 26},
    };
    for (const Case& c : cases)
        addEvent(QLatin1String(c.title), DateTimeValue::fromDate(c.date),
                 c.time.isValid() ? DateTimeValue::fromTime(c.time) : 0);

    // The table is closed before the file is read directly. For each record, ordered by title, the
    // start must be stored as "yyyy-MM-dd HH:mm:ss" text.
    table.close();
    QStringList expected;
    for (const Case& c : cases)
        expected.append(QLatin1String(c.stored));
    EXPECT_EQ(storedStarts(dir.path() + QStringLiteral("/zeitbuch.dat")), expected);

    open(table);
    QStringList order;
    // Walks the records in the ixDatum order that open() sets.
    for (table.first(); !table.eof(); table.next())
        order.append(f("Ereignis").asString());
    EXPECT_EQ(order.join(QString()), QStringLiteral("ABCDEFG"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(table.locate(QStringLiteral("Ereignis"), QLatin1String(c.title)));
        EXPECT_EQ(DateTimeValue::toDateTime(f("TStart").asDateTime()),
                  QDateTime(c.date, c.time.isValid() ? c.time : QTime(0, 0), Qt::UTC));
        EXPECT_EQ(f("STag").asString(), QLatin1String(c.sTag));
        EXPECT_EQ(f("SDatum").asString(), QLatin1String(c.sDatum));
        EXPECT_EQ(f("SZeit").asString(), QLatin1String(c.sZeit));
        EXPECT_EQ(f("Kalenderwoche").asInteger(), c.week);
    }

    // The filter compares the stored text. A's "1850-05-01 10:00:00" lies within ['1850-05-01',
    // '1850-05-02'), while B's "1850-05-02 08:30:00" does not, so only A remains.
    table.setFilter(QStringLiteral("(TStart>='1850-05-01') AND (TStart<'1850-05-02')"));
    table.setFiltered(true);
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(f("Ereignis").asString(), QStringLiteral("A"));
}

TEST_F(EventRulesTable, EndBefore1900JoinsItsDateAndTime)
{
    // An end time without an end date takes the start date, here 1850-05-01, and TEnde joins it
    // with 12:00 even before 1900.
    table.append();
    f("Ereignis").setAsString(QStringLiteral("Gründung"));
    f("Startdatum").setAsDateTime(day(1850, 5, 1));
    f("Startzeit").setAsDateTime(at(10, 0));
    f("Endzeit").setAsDateTime(at(12, 0));
    table.post();
    EXPECT_EQ(f("Enddatum").asDateTime(), day(1850, 5, 1));
    EXPECT_EQ(DateTimeValue::toDateTime(f("TEnde").asDateTime()),
              QDateTime(QDate(1850, 5, 1), QTime(12, 0), Qt::UTC));

    // On a later day, an end time earlier than the start time is kept, unlike the same-day case in
    // the normalisation test.
    table.edit();
    f("Enddatum").setAsDateTime(day(1850, 5, 3));
    f("Endzeit").setAsDateTime(at(8, 0));
    table.post();
    EXPECT_EQ(DateTimeValue::toDateTime(f("TEnde").asDateTime()),
              QDateTime(QDate(1850, 5, 3), QTime(8, 0), Qt::UTC));
}

TEST_F(EventRulesTable, NewCategoriesGrowTheListOnce)
{
    // The list already holds "sport" in lower case. Setting "Sport" is expected to leave the list
    // unchanged, so matching ignores case.
    settings.Kategos.add(QStringLiteral("sport"));
    table.append();
    f("Kategorie").setAsString(QStringLiteral("Sport"));
    EXPECT_EQ(settings.Kategos.items(), QStringList{QStringLiteral("sport")});
    // The new category is added as soon as it is set. Clearing the field or cancelling the record
    // does not take it out again. The expected order puts it before "sport", and no prompt is
    // shown.
    f("Kategorie").setAsString(QStringLiteral("Chor:Auftritt"));
    f("Kategorie").clear();
    EXPECT_EQ(settings.Kategos.items(),
              QStringList({QStringLiteral("Chor:Auftritt"), QStringLiteral("sport")}));
    table.cancel();
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

TEST_F(EventRulesTable, DateEntryTakesTheShorthand)
{
    table.append();
    f("Ereignis").setAsString(QStringLiteral("Kurzform"));
    // "20" is the 20th of the current month and year, and "2203" is 22.03. of the current year,
    // both taken from the fixed clock. Text that is no date, and 31.02.2024, which does not exist,
    // leave the field null instead.
    f("Startdatum").setText(QStringLiteral("20"));
    EXPECT_EQ(f("Startdatum").asDateTime(), day(2024, 3, 20));
    f("Enddatum").setText(QStringLiteral("2203"));
    EXPECT_EQ(f("Enddatum").asDateTime(), day(2024, 3, 22));
    f("Enddatum").setText(QStringLiteral("quatsch"));
    EXPECT_TRUE(f("Enddatum").isNull());
    f("Startdatum").setText(QStringLiteral("31.02.2024"));
    EXPECT_TRUE(f("Startdatum").isNull());
    // Post fills the null start with today and leaves the null end as it is.
    table.post();
    EXPECT_EQ(f("Startdatum").asDateTime(), day(2024, 3, 15));
    EXPECT_TRUE(f("Enddatum").isNull());
}

TEST_F(EventRulesTable, DeletingInAnEmptyTableDoesNothing)
{
    ASSERT_TRUE(table.isEmpty());
    // Deleting on an empty table may end in a SilentAbort, which the test swallows. Either way, no
    // prompt may be shown and the table must stay in browse state.
    try {
        table.deleteRecord();
    } catch (const SilentAbort&) {
    }
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    EXPECT_EQ(table.state(), DatasetState::Browse);
}

TEST_F(EventRulesTable, SaveErrorsShowTheirTextAndKeepTheEdit)
{
    // A new record with only its defaults cannot be saved. Post ends in SilentAbort after showing
    // one error prompt, and the record stays in insert state so the entry is kept.
    table.append();
    EXPECT_THROW(table.post(), SilentAbort);
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    EXPECT_FALSE(UserDoor::lastShown().text.isEmpty());
    EXPECT_EQ(table.state(), DatasetState::Insert);
    table.cancel();

    // A second record with the same ID breaks the key and is expected to get the duplicate-key
    // message, still in insert state.
    addEvent(QStringLiteral("Erster"), day(2024, 1, 8));
    const QString id = f("ID").asString();
    UserDoor::clear();
    table.append();
    f("ID").setAsString(id);
    f("Ereignis").setAsString(QStringLiteral("Zweiter"));
    EXPECT_THROW(table.post(), SilentAbort);
    EXPECT_EQ(UserDoor::lastShown().text,
              QStringLiteral("Datenbankfehler: Doppelter Eintrag in Schlüsselfeld!\n"
                             "Ein Datensatz mit diesem Eintrag ist bereits vorhanden.\n"
                             "Bitte ändern Sie die Daten und speichern Sie erneut."));
    EXPECT_EQ(table.state(), DatasetState::Insert);
    table.cancel();
}

TEST_F(EventRulesTable, ClosingSavesAPendingEditOrTellsThatItIsLost)
{
    // Closing with a pending edit posts it without any prompt, so the new Ort is there after
    // reopening.
    addEvent(QStringLiteral("Wandertag"), day(2024, 4, 2));
    table.edit();
    f("Ort").setAsString(QStringLiteral("Stadtpark"));
    table.close();
    EXPECT_TRUE(UserDoor::shown().isEmpty());

    open(table);
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(f("Ort").asString(), QStringLiteral("Stadtpark"));
    // A pending insert without a title cannot be saved on close. The save error is shown first,
    // then a warning that the data were not saved, and the record count stays at 1.
    table.append();
    f("Ort").setAsString(QStringLiteral("Aula"));
    table.close();
    ASSERT_EQ(UserDoor::shown().size(), 2);
    EXPECT_EQ(UserDoor::shown().at(0).kind, PromptKind::Error);
    EXPECT_EQ(UserDoor::shown().at(1).kind, PromptKind::Warning);
    EXPECT_TRUE(UserDoor::shown().at(1).text.contains(QStringLiteral("nicht gespeichert")));

    open(table);
    EXPECT_EQ(table.recordCount(), 1);
}

TEST_F(EventRulesTable, LockedRecordsAskWhetherToRetry)
{
    // Each case gives an engine code and the queued answer to the yes/no prompt; an invalid
    // QVariant means none is queued. It also gives the expected action and the second line of the
    // prompt.
    struct Case {
        int code;
        QVariant answer;
        ErrorAction action;
        const char* secondLine;
    };
    const Case cases[] = {
        {EngineError::RecordLocked, QStringLiteral("Ja"), ErrorAction::Retry,
         "Der Datensatz ist zur Zeit gesperrt."},
        {EngineError::RecordLocked, QStringLiteral("Nein"), ErrorAction::Abort,
         "Der Datensatz ist zur Zeit gesperrt."},
        {EngineError::TableLocked, QStringLiteral("Ja"), ErrorAction::Retry,
         "Die Tabelle ist zur Zeit gesperrt."},
        {EngineError::TableLocked, QVariant(), ErrorAction::Abort, "Die Tabelle ist zur Zeit gesperrt."},
    };
    // The action starts as Fail, so the check shows that the handler set it. "Ja" gives Retry;
    // "Nein" or no answer gives Abort.
    for (const Case& c : cases) {
        UserDoor::clear();
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);
        ErrorAction action = ErrorAction::Fail;
        rules.tbDatenEditError(table, EngineError(c.code, QStringLiteral("gesperrt")), action);
        EXPECT_EQ(action, c.action) << c.code;
        ASSERT_EQ(UserDoor::shown().size(), 1);
        EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::YesNo);
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Datenbankfehler:\n") +
                                                  QString::fromUtf8(c.secondLine) +
                                                  QStringLiteral(" Möchten Sie es erneut versuchen."));
    }

    // A read-only error asks nothing. Its engine text is shown as an error and the action is
    // Abort.
    UserDoor::clear();
    ErrorAction action = ErrorAction::Fail;
    rules.tbDatenEditError(
        table, EngineError(EngineError::ReadOnly, QStringLiteral("Die Tabelle ist schreibgeschützt.")),
        action);
    EXPECT_EQ(action, ErrorAction::Abort);
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Die Tabelle ist schreibgeschützt."));
}

TEST_F(EventRulesTable, RecordChangedElsewhereIsRefreshedAndRetried)
{
    addEvent(QStringLiteral("Konferenz"), day(2024, 2, 5));
    addEvent(QStringLiteral("Zeugnisse"), day(2024, 2, 9));

    // A second connection on the same folder changes the record, so the fixture's table holds
    // stale data for it.
    Database other(&session, QStringLiteral("Other"));
    other.setDirectory(dir.path());
    other.connect();
    Table otherTable(&other);
    otherTable.setTableName(QLatin1String(EventTable::FileName));
    otherTable.open();
    ASSERT_TRUE(otherTable.locate(QStringLiteral("Ereignis"), QStringLiteral("Konferenz")));
    otherTable.edit();
    otherTable.fieldByName(QStringLiteral("Ort")).setAsString(QStringLiteral("Lehrerzimmer"));
    otherTable.post();

    ASSERT_TRUE(table.locate(QStringLiteral("Ereignis"), QStringLiteral("Konferenz")));
    UserDoor::clear();
    // Editing the stale record shows one warning, reloads the record and still enters edit state
    // with the other connection's Ort.
    table.edit();
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Warning);
    EXPECT_EQ(UserDoor::lastShown().text,
              QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert. "
                             "Die Daten werden jetzt aktualisiert."));
    EXPECT_EQ(table.state(), DatasetState::Edit);
    EXPECT_EQ(f("Ort").asString(), QStringLiteral("Lehrerzimmer"));
    table.cancel();

    // Deleted elsewhere: after the refresh the cursor stands on another event, which is left alone.
    ASSERT_TRUE(otherTable.locate(QStringLiteral("Ereignis"), QStringLiteral("Konferenz")));
    otherTable.deleteRecord();
    otherTable.close();
    other.disconnect();
    UserDoor::clear();
    // With the record deleted elsewhere, the handler is called directly. It is expected to show
    // one prompt and set Abort, and the table then holds only Zeugnisse.
    ErrorAction action = ErrorAction::Fail;
    rules.tbDatenEditError(table, EngineError(EngineError::RecordChanged, QStringLiteral("geändert")),
                           action);
    EXPECT_EQ(action, ErrorAction::Abort);
    EXPECT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(f("Ereignis").asString(), QStringLiteral("Zeugnisse"));
}

TEST_F(EventRulesTable, UpdateKategoAddsTheCategoriesInUse)
{
    struct Row {
        const char* title;
        const char* category;
    };
    // Record b has no category. The others include a duplicate "Chor" and a lower-case "sport".
    for (const Row& r :
         {Row{"a", "Chor"}, Row{"b", nullptr}, Row{"c", "sport"}, Row{"d", "Chor"}, Row{"e", "Schach:AG"}}) {
        table.append();
        f("Ereignis").setAsString(QLatin1String(r.title));
        if (r.category)
            f("Kategorie").setAsString(QLatin1String(r.category));
        table.post();
    }
    // A separate settings object starts with "Sport". UpdateKatego is expected to add each
    // category in use once, skip "sport" as a duplicate that differs only in case, and leave the
    // query closed afterwards.
    TQXZeitbuch z;
    z.Kategos.add(QStringLiteral("Sport"));
    Query qy(&db);
    z.UpdateKatego(qy);
    EXPECT_EQ(z.Kategos.items(),
              QStringList({QStringLiteral("Chor"), QStringLiteral("Schach:AG"), QStringLiteral("Sport")}));
    EXPECT_FALSE(qy.isActive());
}

} // namespace
