/*
 * Builds and removes the event-sheet fixture. SetUp fixes the clock, starts the date and module
 * state, and creates an empty event table in a temporary "Schule" folder. It then opens that table
 * through dmData, fills in three events and shows the sheet on "Sportfest". TearDown undoes these
 * steps roughly in reverse. The other helpers work on dmData's tbDaten, the table the sheet edits,
 * or send keys through QTest.
 */
#include "SheetFixture.h"

#include <QDir>
#include <QTest>

#include "database/EventTable.h"
#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "frame/TfrmQXWaitInfo.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/system/Clock.h"
#include "ui/TfrmDatenblatt.h"

void SheetFixture::SetUp()
{
    ProgFixture::SetUp();
    // Fixed before any module starts, so date shorthand typed in the sheet counts from 5 March
    // 2024: "12" becomes 12 March 2024.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Qxdate::initialize();
    QXZeitbuchInitialization();
    QXDBStatusInitialization();
    const QString dataDir = temp.path() + QStringLiteral("Daten/");
    QXProgObj->setDataDir(dataDir);
    dmData = new TdmData;

    ASSERT_TRUE(QDir().mkpath(dataDir + QStringLiteral("Schule")));
    {
        Session session;
        Database db(&session);
        db.setDirectory(dataDir + QStringLiteral("Schule"));
        db.connect();
        db.createTable(QStringLiteral("zeitbuch"), EventTable::definition(), QString());
        db.disconnect();
    }
    QXProgObj->setAFileName(QStringLiteral("Schule"));
    ASSERT_TRUE(dmData->DBOpen());
    // Elternabend is the only event with every field set; Sportfest gets an invalid QTime, which
    // addEvent leaves as a null start time.
    addEvent({"Elternabend", QDate(2024, 3, 4), QTime(19, 0), "Schule", "Aula", true, true, "Alle Eltern",
              "Elternabend"});
    addEvent({"Sportfest", QDate(2024, 3, 6), QTime(), "Sport", "Sportplatz", false, false, "", ""});
    addEvent({"Konzert", QDate(2024, 3, 8), QTime(18, 30), "Musik", "Aula", false, false, "", ""});
    QXZeitbuchObj->ADatum = DateTimeValue::fromDate(QDate(2024, 3, 5));
    QXZeitbuchObj->Kategos.add(QStringLiteral("Ausflug"));
    QXZeitbuchObj->Kategos.add(QStringLiteral("Sport"));

    sheet = std::make_unique<TfrmDatenblatt>();
    frmDatenblatt = sheet.get();
    gotoTitle(QStringLiteral("Sportfest"));
    sheet->execute();
    // Prompts recorded during setup are dropped, so each test sees only its own.
    UserDoor::clear();
}

void SheetFixture::TearDown()
{
    // The sheet goes first, while dmData and its table still exist.
    sheet.reset();
    delete dmData;
    dmData = nullptr;
    QXDBStatusFinalization();
    QXZeitbuchFinalization();
    Qxdate::finalize();
    HideWaitInfo();
    Clock::reset();
    ProgFixture::TearDown();
}

Table& SheetFixture::table()
{
    return dmData->tbDaten;
}

void SheetFixture::addEvent(const Event& e)
{
    Table& t = table();
    t.append();
    t.fieldByName("Ereignis").setAsString(e.title);
    t.fieldByName("Startdatum").setAsDateTime(DateTimeValue::fromDate(e.date));
    if (e.time.isValid())
        t.fieldByName("Startzeit").setAsDateTime(DateTimeValue::fromTime(e.time));
    t.fieldByName("Kategorie").setAsString(e.kategorie);
    t.fieldByName("Ort").setAsString(e.ort);
    t.fieldByName("Internet").setAsBoolean(e.internet);
    t.fieldByName("M").setAsBoolean(e.mark);
    t.fieldByName("Bemerkung").setAsString(e.bemerkung);
    t.fieldByName("Text").setAsString(e.text);
    t.post();
}

void SheetFixture::gotoTitle(const QString& title)
{
    // As an ASSERT inside a void helper, a missing title ends only this helper; the calling test
    // goes on.
    ASSERT_TRUE(table().locate(QStringLiteral("Ereignis"), title));
}

QString SheetFixture::fieldText(const char* name)
{
    return table().fieldByName(QLatin1String(name)).asString();
}

QDate SheetFixture::fieldDate(const char* name)
{
    return DateTimeValue::toDate(table().fieldByName(QLatin1String(name)).asDateTime());
}

void SheetFixture::press(int key, QWidget* target)
{
    if (!target)
        target = sheet->focusWidget() ? sheet->focusWidget() : sheet.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key));
}

void SheetFixture::type(QWidget* target, const QString& text)
{
    QTest::keyClicks(target, text);
}

QStringList SheetFixture::prompts() const
{
    QStringList result;
    for (const UserDoor::Prompt& p : UserDoor::shown())
        result.append(p.kind + QStringLiteral(": ") + p.text);
    return result;
}
