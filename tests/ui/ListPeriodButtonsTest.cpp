/*
 * Checks how list periods become filter text, which period buttons exist, and what each period
 * leaves in the list of the fixture's chronicle. The plain tests call the pure functions directly.
 * The table tests take the filter that setListPeriod returns, after it has stored the period on
 * QXZeitbuchObj, and pass it to listed, which runs it over the event table.
 */
#include <gtest/gtest.h>

#include "database/TQXZeitbuch.h"
#include "ListFilterFixture.h"
#include "ui/ListFilterText.h"
#include "ui/ListPeriodButtons.h"

TEST(ListPeriod, PeriodFilterTextCoversWholeDaysAndOpenBounds)
{
    // The upper bound is exclusive at the day after the end, so any start time on the last day, up
    // to 23:59, still matches: an end of 10 March gives < 11 March.
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(2024, 3, 4), QDate(2024, 3, 10)),
              QStringLiteral("(TStart>='2024-03-04') AND (TStart<'2024-03-11')"));
    // A single leap day: 29 February 2024 rolls over to 1 March for the exclusive bound.
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(2024, 2, 29), QDate(2024, 2, 29)),
              QStringLiteral("(TStart>='2024-02-29') AND (TStart<'2024-03-01')"));
    // An invalid QDate drops its side of the range; with both invalid the filter is empty, so
    // nothing is restricted.
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(2024, 3, 1), QDate()),
              QStringLiteral("(TStart>='2024-03-01')"));
    // The exclusive end rolls over the year: 31 December 2024 gives < 1 January 2025.
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(), QDate(2024, 12, 31)),
              QStringLiteral("(TStart<'2025-01-01')"));
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(), QDate()), QString());
}

TEST(ListPeriod, ButtonsInOrderWithCaptionsAndHints)
{
    // Only the entries at indexes 0, 2, 4 and 6 are pinned; the caption keeps its leading space.
    const QList<PeriodButton> buttons = periodButtons();
    ASSERT_EQ(buttons.size(), 7);
    EXPECT_EQ(buttons[0].name, QStringLiteral("btAlle"));
    EXPECT_EQ(buttons[2].caption, QStringLiteral(" Woche"));
    EXPECT_EQ(buttons[2].hint, QStringLiteral("Einträge der aktuelle Woche anzeigen"));
    EXPECT_EQ(buttons[4].period, Period::Quartal);
    EXPECT_EQ(buttons[6].name, QStringLiteral("btSchuljahr"));
}

using ListPeriodTable = ListFilterFixture;

// The week of Monday 4 March 2024 holds its first day from midnight and its last day until
// 23:59, but neither the Sunday before at 23:30 nor the Monday after at 00:00.
TEST_F(ListPeriodTable, PeriodShowsExactlyItsDays)
{
    struct Case {
        Period period;
        QDate today;
        QStringList titles;
    };
    const QStringList all = {"Vortag",    "Sommerfest",          "FESTAKT",
                             "Konferenz", "Schulfest",           "Wochenende",
                             "Folgetag",  "Ausflug zu O'Briens", "Übergabe der Zeugnisse"};
    // Monday and Sunday of the same week give the same range. Tuesday 5 March has no event, so
    // Heute lists nothing. The quarter of 15 January spans January to March and holds every event,
    // while the quarter from 1 April holds none.
    const QList<Case> cases = {
        {Period::Woche, QDate(2024, 3, 4), {"Sommerfest", "FESTAKT", "Konferenz", "Schulfest", "Wochenende"}},
        {Period::Woche,
         QDate(2024, 3, 10),
         {"Sommerfest", "FESTAKT", "Konferenz", "Schulfest", "Wochenende"}},
        {Period::Heute, QDate(2024, 3, 4), {"Sommerfest"}},
        {Period::Heute, QDate(2024, 3, 10), {"Wochenende"}},
        {Period::Heute, QDate(2024, 3, 5), {}},
        {Period::Alle, QDate(2024, 3, 5), all},
        {Period::Quartal, QDate(2024, 1, 15), all},
        {Period::Quartal, QDate(2024, 4, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const QString filter = setListPeriod(*QXZeitbuchObj, c.period, c.today);
        EXPECT_EQ(listed(filter), c.titles);
    }
}

TEST_F(ListPeriodTable, PeriodSetsListStateAndKeepsCategoryAndPlace)
{
    QXZeitbuchObj->FLKategorie = QStringLiteral("Feste");
    QXZeitbuchObj->FLOrt = QStringLiteral("Aula");
    // Wednesday 6 March falls back to Monday 4 March as the first day of the week.
    const QString filter = setListPeriod(*QXZeitbuchObj, Period::Woche, QDate(2024, 3, 6));
    EXPECT_EQ(filter, QStringLiteral("(TStart>='2024-03-04') AND (TStart<'2024-03-11')"));
    EXPECT_EQ(DateTimeValue::toDate(QXZeitbuchObj->FLStartDatum), QDate(2024, 3, 4));
    EXPECT_EQ(DateTimeValue::toDate(QXZeitbuchObj->FLEndDatum), QDate(2024, 3, 10));
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("Woche    4.3. - 10.3.2024"));
    EXPECT_EQ(QXZeitbuchObj->FLKategorie, QStringLiteral("Feste"));
    EXPECT_EQ(QXZeitbuchObj->FLOrt, QStringLiteral("Aula"));

    // Alle returns an empty filter and sets both stored dates to 0 rather than to a date.
    EXPECT_EQ(setListPeriod(*QXZeitbuchObj, Period::Alle, QDate(2024, 3, 6)), QString());
    EXPECT_EQ(QXZeitbuchObj->FLStartDatum, 0);
    EXPECT_EQ(QXZeitbuchObj->FLEndDatum, 0);
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("Alle Einträge"));
}

TEST_F(ListPeriodTable, OnlyMarkedEvents)
{
    EXPECT_EQ(listed(ListFilterText::markFilterText()), (QStringList{"Sommerfest", "Schulfest"}));
}
