/*
 * Builds a small event database called "Chronik" in a temporary data folder and opens it through
 * TdmData, with the clock fixed at Tuesday 5 March 2024, 10:00. SetUp initializes the date,
 * zeitbuch and status modules before creating dmData, and TearDown releases them in reverse order.
 * listed sets a filter and reads the titles the table then holds.
 */
#include "ListFilterFixture.h"

#include <QDir>

#include "database/EventRules.h"
#include "database/EventTable.h"
#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "frame/TfrmQXWaitInfo.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/system/Clock.h"

namespace {

// Every event date falls in 2024; the time defaults to midnight.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

void writeEvents(const QString& folder, const QList<ListFilterFixture::Event>& events)
{
    // Writes through its own session and database, separate from dmData, and disconnects before
    // dmData opens the folder.
    Session session;
    Database db(&session);
    db.setDirectory(folder);
    db.connect();
    db.createTable(QStringLiteral("zeitbuch"), EventTable::definition(), QString());
    Query q(&db);
    q.addSql(QStringLiteral(
        "INSERT INTO zeitbuch (ID, M, Ereignis, Startdatum, Startzeit, TStart, Kategorie, Ort, Internet)"));
    q.addSql(QStringLiteral(
        "VALUES (:ID, :M, :Ereignis, :Startdatum, :Startzeit, :TStart, :Kategorie, :Ort, :Internet)"));
    for (const ListFilterFixture::Event& e : events) {
        // The start is converted once; Startdatum and Startzeit are split from it, while TStart
        // keeps the whole value.
        const TDateTime start = DateTimeValue::fromDateTime(e.start);
        // Each row gets a freshly generated ID.
        q.paramByName(QStringLiteral("ID")).setAsString(EventRules::newId());
        q.paramByName(QStringLiteral("M")).setAsBoolean(e.mark);
        q.paramByName(QStringLiteral("Ereignis")).setAsString(e.title);
        q.paramByName(QStringLiteral("Startdatum")).setAsDate(DateTimeValue::dateOf(start));
        q.paramByName(QStringLiteral("Startzeit")).setAsTime(DateTimeValue::timeOf(start));
        q.paramByName(QStringLiteral("TStart")).setAsDateTime(start);
        q.paramByName(QStringLiteral("Kategorie")).setAsString(e.kategorie);
        q.paramByName(QStringLiteral("Ort")).setAsString(e.ort);
        q.paramByName(QStringLiteral("Internet")).setAsBoolean(e.internet);
        q.execSql();
    }
    db.disconnect();
}

} // namespace

// Events around the week of 4-10 March 2024, with edge cases for filters: just before midnight on
// Sunday and at midnight on Monday, quotes in titles, places and categories, upper case, a colon
// in a category, and umlauts.
QList<ListFilterFixture::Event> ListFilterFixture::chronicle()
{
    return {
        {"Vortag", at(3, 3, 23, 30), "Feste", "Aula"},
        {"Sommerfest", at(3, 4), "Feste", "Schulhof", true},
        {"FESTAKT", at(3, 6, 10), "Schule", "Aula", false, true},
        {"Konferenz", at(3, 7, 14), "Schule:Konferenz", "Lehrerzimmer"},
        {"Schulfest", at(3, 9, 11), "Schulfest", "Schulhof", true, true},
        {"Wochenende", at(3, 10, 23, 59), "Sport", "Turnhalle"},
        {"Folgetag", at(3, 11), "Sport", "Turnhalle"},
        {"Ausflug zu O'Briens", at(3, 12, 9), "Ausflüge", "O'Brien's Garten"},
        {"Übergabe der Zeugnisse", at(3, 15, 8), "Kunst 'modern'", "Kölner Dom"},
    };
}

void ListFilterFixture::SetUp()
{
    ProgFixture::SetUp();
    // The clock is fixed before Qxdate is initialized and before any data is written.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Qxdate::initialize();
    const QString dataDir = temp.path() + QStringLiteral("Daten/");
    QXProgObj->setDataDir(dataDir);
    QXZeitbuchInitialization();
    QXDBStatusInitialization();
    dmData = new TdmData;
    // The folder must exist before the events are written into it.
    ASSERT_TRUE(QDir().mkpath(dataDir + QStringLiteral("Chronik")));
    writeEvents(dataDir + QStringLiteral("Chronik"), chronicle());
    QXProgObj->setAFileName(QStringLiteral("Chronik"));
    // The database is opened through TdmData only after writeEvents has disconnected.
    ASSERT_TRUE(dmData->DBOpen());
    // Prompts raised while opening are cleared so that tests see only their own.
    UserDoor::clear();
}

void ListFilterFixture::TearDown()
{
    // dmData is deleted before the modules it uses are finalized, reversing the order of SetUp.
    delete dmData;
    dmData = nullptr;
    QXDBStatusFinalization();
    QXZeitbuchFinalization();
    Qxdate::finalize();
    HideWaitInfo();
    Clock::reset();
    ProgFixture::TearDown();
}

QStringList ListFilterFixture::listed(const QString& filter) const
{
    // The filter stays set on the table after the call returns.
    dmData->setDBFilter(filter);
    QStringList titles;
    Table& table = dmData->tbDaten;
    // Walks the table from its first row, so the titles come in the table's current order.
    for (table.first(); !table.eof(); table.next())
        titles.append(table.fieldByName(QStringLiteral("Ereignis")).asString());
    return titles;
}
