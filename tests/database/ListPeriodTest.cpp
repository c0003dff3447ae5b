/*
 * Checks periodRange against a fixed table: for each period kind and a chosen reference day, the
 * expected first day, last day and title. The days sit on edges: a Sunday that still belongs to
 * the week begun on Monday, a week running across a month end, February of a leap year, quarter
 * ends, and half-years and school years that turn over on 1 February and 1 August. Alle expects
 * invalid dates and Jahr an empty title.
 */
#include <gtest/gtest.h>

#include "database/ListPeriod.h"

namespace {

// One row of the table; from and to stay default-constructed, and so invalid, where the period has
// no bounds, and title is decoded as UTF-8 before the comparison so the umlauts in the literals
// survive.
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

TEST(ListPeriod, RangeAndTitleOfEachPeriodOnFixedDays)
{
    for (const PeriodCase& c : kPeriods) {
        // Labels every failure with the expected title and the reference day in ISO form, since
        // all cases run in one test and would otherwise be hard to tell apart.
        SCOPED_TRACE(c.title + QStringLiteral(" on ").toStdString() +
                     c.today.toString(Qt::ISODate).toStdString());
        // The reference day is passed in rather than taken from a clock, so the table holds on any
        // day the test runs.
        const PeriodRange range = periodRange(c.period, c.today);
        EXPECT_EQ(range.from, c.from);
        EXPECT_EQ(range.to, c.to);
        EXPECT_EQ(range.title, QString::fromUtf8(c.title));
    }
}
