/*
 * Tests the data module's queries on a database named Schule: the first and last event date, event
 * counts over a date range with optional homepage and category filters, the distinct selection
 * list of a column, and the table filter. The fixture makes an empty database in SetUp, and
 * addSchoolYear writes seven events whose times sit on the edges of March. Events are always
 * written while the database is not open, and it is opened afterwards; several tests also check
 * that the shared query Qy is not left active.
 */
#include "DataModuleFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/widgets/UserDoor.h"

namespace {

// Midnight of the given date as a TDateTime, the form the date queries take and return.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// An event time with hour and minute, so an event can sit at the very start or end of a day.
QDateTime at(int y, int m, int d, int h, int n)
{
    return QDateTime(QDate(y, m, d), QTime(h, n));
}

class DataModuleQuery : public DataModuleFixture {
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // Every test here starts from an empty database named Schule.
        makeDatabase(QStringLiteral("Schule"));
    }

    void addSchoolYear()
    {
        // Seven events; the last field is the homepage flag the counts filter on. Sportfest at
        // 23:59 on 29 February and Osterfeier at midnight on 1 April sit just outside March,
        // Nachtwanderung at 23:30 on 31 March just inside it, and one null and one empty place
        // must not reach the selection list.
        addEvents(QStringLiteral("Schule"),
                  {{QStringLiteral("Wandertag"), at(2024, 3, 1, 0, 0), QStringLiteral("Ausflug"), QStringLiteral("Zoo"), true},
                   {QStringLiteral("Konzert"), at(2024, 3, 12, 18, 0), QStringLiteral("Fest"), QStringLiteral("Aula"), true},
                   {QStringLiteral("Lesung"), at(2024, 3, 20, 10, 0), QStringLiteral("Fest"), QStringLiteral("Öffentliche Bücherei"), false},
                   {QStringLiteral("Nachtwanderung"), at(2024, 3, 31, 23, 30), QStringLiteral("Ausflug"), QString(), true},
                   {QStringLiteral("Osterfeier"), at(2024, 4, 1, 0, 0), QStringLiteral("Fest"), QStringLiteral("Aula"), true},
                   {QStringLiteral("Sportfest"), at(2024, 2, 29, 23, 59), QStringLiteral("Sport"), QStringLiteral("Turnhalle"), false},
                   {QStringLiteral("Probe"), at(2024, 3, 5, 15, 0), QStringLiteral("Fest"), QStringLiteral(""), false}});
    }
};

TEST_F(DataModuleQuery, FirstAndLastDate)
{
    ASSERT_TRUE(open(QStringLiteral("Schule")));
    // An empty table gives 0 for both ends rather than a date.
    EXPECT_EQ(dmData->GetMINMAXdatum(QStringLiteral("MIN")), 0);
    EXPECT_EQ(dmData->GetMINMAXdatum(QStringLiteral("MAX")), 0);

    // The events are written with the database closed, so it is reopened before the next queries.
    dmData->DBClose();
    addSchoolYear();
    ASSERT_TRUE(open(QStringLiteral("Schule")));
    // Only the date counts: Sportfest at 23:59 still yields midnight of 29 February.
    EXPECT_EQ(dmData->GetMINMAXdatum(QStringLiteral("MIN")), day(2024, 2, 29));
    EXPECT_EQ(dmData->GetMINMAXdatum(QStringLiteral("MAX")), day(2024, 4, 1));
    EXPECT_FALSE(dmData->Qy.isActive());
}

TEST_F(DataModuleQuery, CountIncludesTheWholeLastDay)
{
    addSchoolYear();
    ASSERT_TRUE(open(QStringLiteral("Schule")));
    struct Case {
        const char* what;
        TDateTime from;
        TDateTime to;
        bool internet;
        const char* kategorie;
        int expected;
    };
    // Worked counts: March holds Wandertag, Probe, Konzert, Lesung and Nachtwanderung at 23:30 on
    // the 31st, so 5, with Sportfest and Osterfeier outside. Homepage only drops Lesung and Probe,
    // giving 3; Fest with homepage up to 30 April leaves Konzert and Osterfeier, giving 2. Bounds
    // of 18:00 on the 1st and 06:00 on the 31st still give 5.
    const Case cases[] = {
        {"March, late evening of the last day included", day(2024, 3, 1), day(2024, 3, 31), false, "", 5},
        {"one day", day(2024, 3, 31), day(2024, 3, 31), false, "", 1},
        {"time of day in the bounds is ignored", day(2024, 3, 1) + 0.75, day(2024, 3, 31) + 0.25, false, "", 5},
        {"homepage only", day(2024, 3, 1), day(2024, 3, 31), true, "", 3},
        {"category", day(2024, 3, 1), day(2024, 3, 31), false, "Fest", 3},
        {"homepage and category", day(2024, 3, 1), day(2024, 4, 30), true, "Fest", 2},
        {"no event", day(2025, 1, 1), day(2025, 12, 31), false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty category string means no category filter.
        EXPECT_EQ(dmData->CountEreignisse(c.from, c.to, c.internet, QLatin1String(c.kategorie)), c.expected);
    }
    EXPECT_FALSE(dmData->Qy.isActive());
}

TEST_F(DataModuleQuery, SelectionListIsDistinctGermanSortedAndWithoutEmpties)
{
    addSchoolYear();
    ASSERT_TRUE(open(QStringLiteral("Schule")));
    // The preset entry shows that the list is replaced, not added to.
    QStringList list{QStringLiteral("alt")};

    dmData->SetAuswahlliste(QStringLiteral("zeitbuch"), QStringLiteral("Ort"), list);
    // Aula appears twice but is listed once, the null and the empty place are dropped, and
    // Öffentliche Bücherei sorts as O between Aula and Turnhalle.
    EXPECT_EQ(list, (QStringList{"Aula", "Öffentliche Bücherei", "Turnhalle", "Zoo"}));

    dmData->SetAuswahlliste(QStringLiteral("zeitbuch"), QStringLiteral("Kategorie"), list);
    EXPECT_EQ(list, (QStringList{"Ausflug", "Fest", "Sport"}));

    // A field text that is not a plain column name throws EngineError; the list is left empty and
    // the table keeps all seven rows.
    EXPECT_THROW(dmData->SetAuswahlliste(QStringLiteral("zeitbuch"), QStringLiteral("Ort; DROP TABLE zeitbuch"), list),
                 EngineError);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(dmData->CountEreignisse(day(2024, 1, 1), day(2024, 12, 31), false, QString()), 7);
}

TEST_F(DataModuleQuery, FilterNarrowsTheListAndEmptyTextSwitchesItOff)
{
    addSchoolYear();
    // A filter set before opening is kept and reported back.
    dmData->setDBFilter(QStringLiteral("Kategorie='Fest'"));
    EXPECT_EQ(dmData->DBFilter(), QStringLiteral("Kategorie='Fest'"));
    ASSERT_TRUE(open(QStringLiteral("Schule")));

    dmData->setDBFilter(QStringLiteral("Kategorie='Ausflug'"));
    EXPECT_TRUE(dmData->tbDaten.filtered());
    // Ausflug matches Wandertag and Nachtwanderung, and the status object's count follows the
    // filtered table.
    EXPECT_EQ(dmData->tbDaten.recordCount(), 2);
    EXPECT_EQ(QXDBStatusObj->RecordCount, 2);
    EXPECT_EQ(dmData->tbDaten.fieldByName(QStringLiteral("Ereignis")).asString(), QStringLiteral("Wandertag"));
    // After a filter change the table's controls are enabled again.
    EXPECT_FALSE(dmData->tbDaten.controlsDisabled());

    // An empty filter text turns filtering off and the count returns to all seven.
    dmData->setDBFilter(QString());
    EXPECT_FALSE(dmData->tbDaten.filtered());
    EXPECT_EQ(QXDBStatusObj->RecordCount, 7);

    // A malformed filter throws, and the controls still end up enabled.
    EXPECT_ANY_THROW(dmData->setDBFilter(QStringLiteral("Kategorie=")));
    EXPECT_FALSE(dmData->tbDaten.controlsDisabled());
}

} // namespace
