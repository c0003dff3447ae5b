/*
 * Pins the date range and list title that periodRange gives each period on chosen days, and the
 * filter text, buttons and list state built from them. periodRange alone is checked against the
 * kPeriods table. The fixture tests go through setListPeriod, which stores the range and title on
 * QXZeitbuchObj and returns the filter that listed runs against the chronicle.
 */
#include <gtest/gtest.h>

#include "database/TQXZeitbuch.h"
#include "ListFilterFixture.h"
#include "ui/ListFilterText.h"
#include "ui/ListPeriod.h"

namespace {

// One row of the range table: the period asked for on today, the expected inclusive from and to
// days (invalid for Alle), and the expected title as UTF-8 bytes.
struct PeriodCase {
    Period period;
    QDate today;
    QDate from;
    QDate to;
    const char* title;
};

QDate d(int year, int month, int day)
{
    return QDate(year, month, day);
}

// Monday 4 March 2024, Sunday 10 March 2024, Wednesday 31 July 2024, Thursday 1 August 2024,
// Monday 15 January 2024, Thursday 1 February 2024.
const PeriodCase kPeriods[] = {
    {Period::Alle, d(2024, 3, 4), {}, {}, "Alle Einträge"},
    {Period::Heute, d(2024, 3, 4), d(2024, 3, 4), d(2024, 3, 4), "Heute    Montag 4.3.2024"},
    {Period::Heute, d(2024, 3, 10), d(2024, 3, 10), d(2024, 3, 10), "Heute    Sonntag 10.3.2024"},
    {Period::Woche, d(2024, 3, 4), d(2024, 3, 4), d(2024, 3, 10), "Woche    4.3. - 10.3.2024"},
    {Period::Woche, d(2024, 3, 10), d(2024, 3, 4), d(2024, 3, 10), "Woche    4.3. - 10.3.2024"},
    {Period::Woche, d(2024, 7, 31), d(2024, 7, 29), d(2024, 8, 4), "Woche    29.7. - 4.8.2024"},
    {Period::Monat, d(2024, 2, 1), d(2024, 2, 1), d(2024, 2, 29), "Februar  1.2. - 29.2.2024"},
    {Period::Monat, d(2024, 7, 31), d(2024, 7, 1), d(2024, 7, 31), "Juli  1.7. - 31.7.2024"},
    {Period::Quartal, d(2024, 1, 15), d(2024, 1, 1), d(2024, 3, 31), "Quartal  (1.1.2024-31.3.2024)"},
    {Period::Quartal, d(2024, 3, 10), d(2024, 1, 1), d(2024, 3, 31), "Quartal  (1.1.2024-31.3.2024)"},
    {Period::Quartal, d(2024, 7, 31), d(2024, 7, 1), d(2024, 9, 30), "Quartal  (1.7.2024-30.9.2024)"},
    {Period::Quartal, d(2024, 12, 31), d(2024, 10, 1), d(2024, 12, 31), "Quartal  (1.10.2024-31.12.2024)"},
    {Period::Halbjahr, d(2024, 1, 15), d(2023, 8, 1), d(2024, 1, 31),
     "1. Halbjahr  2023/2024    (1.8.2023-31.1.2024)"},
    {Period::Halbjahr, d(2024, 2, 1), d(2024, 2, 1), d(2024, 7, 31),
     "2. Halbjahr  2023/2024    (1.2.2024-31.7.2024)"},
    {Period::Halbjahr, d(2024, 7, 31), d(2024, 2, 1), d(2024, 7, 31),
     "2. Halbjahr  2023/2024    (1.2.2024-31.7.2024)"},
    {Period::Halbjahr, d(2024, 8, 1), d(2024, 8, 1), d(2025, 1, 31),
     "1. Halbjahr  2024/2025    (1.8.2024-31.1.2025)"},
    {Period::Schuljahr, d(2024, 1, 15), d(2023, 8, 1), d(2024, 7, 31),
     "Schuljahr  2023/2024    (1.8.2023-31.7.2024)"},
    {Period::Schuljahr, d(2024, 7, 31), d(2023, 8, 1), d(2024, 7, 31),
     "Schuljahr  2023/2024    (1.8.2023-31.7.2024)"},
    {Period::Schuljahr, d(2024, 8, 1), d(2024, 8, 1), d(2025, 7, 31),
     "Schuljahr  2024/2025    (1.8.2024-31.7.2025)"},
    {Period::Jahr, d(2024, 8, 1), d(2024, 1, 1), d(2024, 12, 31), ""},
};

} // namespace

// Each row is checked on all three outputs. Half-years run from 1 August to 31 January and from 1
// February to 31 July, so 15 January 2024 lies in the first half of 2023/2024. The week of
// Wednesday 31 July runs into August, February 2024 ends on the 29th, and Jahr has an empty title.
TEST(ListPeriod, RangeAndTitleOfEachPeriodOnFixedDays)
{
    for (const PeriodCase& c : kPeriods) {
        // c.title is a raw byte string, so the std::string made from the literal turns the + into
        // a string concatenation; the trace names the row by title and day, since several rows
        // share a period.
        SCOPED_TRACE(c.title + QStringLiteral(" on ").toStdString() +
                     c.today.toString(Qt::ISODate).toStdString());
        const PeriodRange range = periodRange(c.period, c.today);
        EXPECT_EQ(range.from, c.from);
        EXPECT_EQ(range.to, c.to);
        // The expected titles hold umlauts, so they are read as UTF-8 before the comparison.
        EXPECT_EQ(range.title, QString::fromUtf8(c.title));
    }
}

TEST(ListPeriod, PeriodFilterTextCoversWholeDaysAndOpenBounds)
{
    // The end day 10 March becomes the exclusive bound 11 March, so events until 23:59 on the last
    // day match.
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(2024, 3, 4), QDate(2024, 3, 10)),
              QStringLiteral("(TStart>='2024-03-04') AND (TStart<'2024-03-11')"));
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(2024, 2, 29), QDate(2024, 2, 29)),
              QStringLiteral("(TStart>='2024-02-29') AND (TStart<'2024-03-01')"));
    // An invalid QDate leaves its side open; with both sides invalid the filter text is empty.
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(2024, 3, 1), QDate()),
              QStringLiteral("(TStart>='2024-03-01')"));
    // 31 December rolls into the next year for the exclusive bound.
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(), QDate(2024, 12, 31)),
              QStringLiteral("(TStart<'2025-01-01')"));
    EXPECT_EQ(ListFilterText::periodFilterText(QDate(), QDate()), QString());
}

TEST(ListPeriod, ButtonsInOrderWithCaptionsAndHints)
{
    // The list has seven entries; only the first, third, fifth and last are pinned here.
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
    // Sunday 10 March still belongs to the week of Monday 4 March, and Tuesday 5 March has no
    // events. The first quarter holds the whole chronicle and the second quarter none of it.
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
        // setListPeriod both stores the period on the object and returns the filter that listed
        // applies.
        const QString filter = setListPeriod(*QXZeitbuchObj, c.period, c.today);
        EXPECT_EQ(listed(filter), c.titles);
    }
}

TEST_F(ListPeriodTable, PeriodSetsListStateAndKeepsCategoryAndPlace)
{
    QXZeitbuchObj->FLKategorie = QStringLiteral("Feste");
    QXZeitbuchObj->FLOrt = QStringLiteral("Aula");
    // Wednesday 6 March gives the week from Monday 4 to Sunday 10 March.
    const QString filter = setListPeriod(*QXZeitbuchObj, Period::Woche, QDate(2024, 3, 6));
    EXPECT_EQ(filter, QStringLiteral("(TStart>='2024-03-04') AND (TStart<'2024-03-11')"));
    // The stored bounds are TDateTime values, so they are turned back into dates for the
    // comparison.
    EXPECT_EQ(DateTimeValue::toDate(QXZeitbuchObj->FLStartDatum), QDate(2024, 3, 4));
    EXPECT_EQ(DateTimeValue::toDate(QXZeitbuchObj->FLEndDatum), QDate(2024, 3, 10));
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("Woche    4.3. - 10.3.2024"));
    EXPECT_EQ(QXZeitbuchObj->FLKategorie, QStringLiteral("Feste"));
    EXPECT_EQ(QXZeitbuchObj->FLOrt, QStringLiteral("Aula"));

    // Alle yields no filter and 0 for both stored dates.
    EXPECT_EQ(setListPeriod(*QXZeitbuchObj, Period::Alle, QDate(2024, 3, 6)), QString());
    EXPECT_EQ(QXZeitbuchObj->FLStartDatum, 0);
    EXPECT_EQ(QXZeitbuchObj->FLEndDatum, 0);
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("Alle Einträge"));
}

TEST_F(ListPeriodTable, OnlyMarkedEvents)
{
    // Only the chronicle events with mark set pass the mark filter, listed in date order.
    EXPECT_EQ(listed(ListFilterText::markFilterText()), (QStringList{"Sommerfest", "Schulfest"}));
}
