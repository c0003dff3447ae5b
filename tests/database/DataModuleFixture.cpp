/*
 * Implements the database test fixture. SetUp points the program object at a data folder below the
 * test's temporary folder, runs three initialisations and creates the data module, and TearDown
 * undoes these steps in reverse order. The helpers create an event table, write events straight
 * into a closed database's table, open a database through the data module, and collect the prompts
 * shown.
 */
#include "DataModuleFixture.h"

#include "database/EventRules.h"
#include "database/EventTable.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"

#include <QDir>

void DataModuleFixture::SetUp()
{
    ProgFixture::SetUp();
    QXProgObj->setDataDir(dataDir());
    QXZeitbuchInitialization();
    QXSchuleInitialization();
    QXDBStatusInitialization();
    dmData = new TdmData;
}

void DataModuleFixture::TearDown()
{
    // The data module goes first, before the objects initialised ahead of it are finalised.
    delete dmData;
    dmData = nullptr;
    QXDBStatusFinalization();
    QXSchuleFinalization();
    QXZeitbuchFinalization();
    HideWaitInfo();
    ProgFixture::TearDown();
}

QString DataModuleFixture::tableFile(const QString& dbName) const
{
    // dataDir ends with '/', so the database name is appended directly.
    return dataDir() + dbName + QStringLiteral("/zeitbuch.dat");
}

void DataModuleFixture::makeDatabase(const QString& dbName, const QString& password)
{
    // A failing ASSERT returns only from this helper, so the calling test goes on and fails on its
    // later checks.
    ASSERT_TRUE(QDir().mkpath(dataDir() + dbName));
    Session session;
    Database db(&session);
    db.setDirectory(dataDir() + dbName);
    db.connect();
    // An empty password gives a plain table; any other text gives an encrypted one.
    db.createTable(QStringLiteral("zeitbuch"), EventTable::definition(), password);
    db.disconnect();
}

void DataModuleFixture::addEvents(const QString& dbName, const QList<Event>& events, const QString& password)
{
    Session session;
    // The password goes into the session before connecting, so an encrypted table can be written.
    session.addPassword(password);
    Database db(&session);
    db.setDirectory(dataDir() + dbName);
    db.connect();
    // One query is prepared and re-run with new parameter values for each event.
    Query q(&db);
    q.addSql(QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, Startdatum, Startzeit, TStart, Kategorie, Ort, Internet, M)"));
    q.addSql(QStringLiteral("VALUES (:ID, :Ereignis, :Startdatum, :Startzeit, :TStart, :Kategorie, :Ort, :Internet, :M)"));
    for (const Event& e : events) {
        // The start is converted once, then stored split into date and time and also whole in
        // TStart.
        const TDateTime start = DateTimeValue::fromDateTime(e.start);
        // Each event gets a fresh id from EventRules.
        q.paramByName(QStringLiteral("ID")).setAsString(EventRules::newId());
        q.paramByName(QStringLiteral("Ereignis")).setAsString(e.title);
        q.paramByName(QStringLiteral("Startdatum")).setAsDate(DateTimeValue::dateOf(start));
        q.paramByName(QStringLiteral("Startzeit")).setAsTime(DateTimeValue::timeOf(start));
        q.paramByName(QStringLiteral("TStart")).setAsDateTime(start);
        q.paramByName(QStringLiteral("Kategorie")).setAsString(e.kategorie);
        // A null place is stored as SQL NULL, while an empty one stays empty text.
        if (e.ort.isNull())
            q.paramByName(QStringLiteral("Ort")).clear();
        else
            q.paramByName(QStringLiteral("Ort")).setAsString(e.ort);
        q.paramByName(QStringLiteral("Internet")).setAsBoolean(e.internet);
        q.paramByName(QStringLiteral("M")).setAsBoolean(e.mark);
        q.execSql();
    }
    db.disconnect();
}

bool DataModuleFixture::open(const QString& dbName)
{
    QXProgObj->setAFileName(dbName);
    // The name must be set before DBOpen, which opens the database by that name and reports
    // success.
    return dmData->DBOpen();
}

QStringList DataModuleFixture::prompts() const
{
    QStringList result;
    for (const UserDoor::Prompt& p : UserDoor::shown())
        result.append(p.kind + QStringLiteral(": ") + p.text);
    return result;
}
