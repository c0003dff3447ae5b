/*
 * Sets up and tears down the program's global objects for main-window tests and builds event
 * databases on disk for them. SetUp and TearDown pair each initialization with its finalization in
 * reverse order. makeDatabase and makeEvents write a folder through their own session and
 * connection, which they close again before a window opens the folder.
 */
#include "MainWindowFixture.h"

#include <QDir>
#include <QSettings>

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
#include "platform/system/UserKey.h"
#include "ui/TfrmMain.h"

void MainWindowFixture::SetUp()
{
    ProgFixture::SetUp();
    // The clock is fixed before the modules start, so every date they read is Tuesday 5 March 2024
    // at 10:00.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Qxdate::initialize();
    QXZeitbuchInitialization();
    QXDBStatusInitialization();
    dmData = new TdmData;
}

void MainWindowFixture::TearDown()
{
    // The window goes first, while the data module and status objects it uses still exist.
    window.reset();
    delete dmData;
    dmData = nullptr;
    QXDBStatusFinalization();
    QXZeitbuchFinalization();
    Qxdate::finalize();
    // Clears any wait window that a test left showing.
    HideWaitInfo();
    Clock::reset();
    ProgFixture::TearDown();
}

QString MainWindowFixture::dataDir() const
{
    return QXProgObj->DefaultDataDir();
}

void MainWindowFixture::setSettingsDatabase(const QString& name)
{
    UserKey::open(QXProgObj->RegKeyUser)->setValue(QStringLiteral("Datei/Datenbank"), name);
}

QString MainWindowFixture::settingsValue(const QString& name) const
{
    return UserKey::open(QXProgObj->RegKeyUser)->value(name).toString();
}

void MainWindowFixture::makeDatabase(const QString& name, const QStringList& titles)
{
    QList<EventAt> events;
    for (int i = 0; i < titles.size(); ++i)
        events.append({titles[i], QDate(2024, 3, 1 + i), QTime(9, 0)});
    makeEvents(name, events);
}

void MainWindowFixture::makeEvents(const QString& name, const QList<EventAt>& events)
{
    ASSERT_TRUE(QDir().mkpath(dataDir() + name));
    Session session;
    Database db(&session);
    db.setDirectory(dataDir() + name);
    db.connect();
    // The table is made from the program's own event-table definition.
    db.createTable(QStringLiteral("zeitbuch"), EventTable::definition(), QString());
    Query q(&db);
    // One prepared insert is reused for every event, with fresh parameters each time.
    q.addSql(QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, Startdatum, Startzeit, TStart, Kategorie)"));
    q.addSql(QStringLiteral("VALUES (:ID, :Ereignis, :Startdatum, :Startzeit, :TStart, :Kategorie)"));
    for (const EventAt& event : events) {
        const bool timed = event.time.isValid();
        // An event without a time starts at midnight for TStart but keeps Startzeit empty.
        const TDateTime start = DateTimeValue::fromDateTime(QDateTime(event.day, timed ? event.time : QTime(0, 0)));
        q.paramByName(QStringLiteral("ID")).setAsString(EventRules::newId());
        q.paramByName(QStringLiteral("Ereignis")).setAsString(event.title);
        q.paramByName(QStringLiteral("Startdatum")).setAsDate(DateTimeValue::dateOf(start));
        if (timed)
            q.paramByName(QStringLiteral("Startzeit")).setAsTime(DateTimeValue::timeOf(start));
        else
            q.paramByName(QStringLiteral("Startzeit")).clear();
        q.paramByName(QStringLiteral("TStart")).setAsDateTime(start);
        // Every event is filed under the category Schule.
        q.paramByName(QStringLiteral("Kategorie")).setAsString(QStringLiteral("Schule"));
        q.execSql();
    }
    // The connection is closed so the program can open the folder itself.
    db.disconnect();
}

TfrmMain& MainWindowFixture::createWindow(bool refusedAtStart)
{
    // An earlier window is destroyed when the new one takes its place.
    window = std::make_unique<TfrmMain>(refusedAtStart);
    return *window;
}

QStringList MainWindowFixture::promptTexts() const
{
    QStringList texts;
    for (const UserDoor::Prompt& prompt : UserDoor::shown())
        texts.append(prompt.text);
    return texts;
}
