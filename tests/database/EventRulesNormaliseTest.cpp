/*
 * Tests EventRules::normalised, which takes an event's start and end dates and times and the
 * current day and returns them as they are saved. It also tests EventRules::newId. Dates and times
 * are doubles where 0 means not entered, and times are fractions of a day. The cases trace how
 * missing dates are filled and how ends before the start are moved or cleared.
 */
#include <gtest/gtest.h>

#include "database/EventRules.h"

#include <QRegularExpression>

namespace {

// kToday and kDay differ, so each result shows whether a date came from the current day or was
// kept.
constexpr double kToday = 45500;
constexpr double kDay = 45400;
constexpr double kOld = -18140; // 01.05.1850
// 8.0 / 24 is eight hours as a fraction of a day.
constexpr double k0800 = 8.0 / 24;
constexpr double k1000 = 10.0 / 24;

TEST(EventRulesNormalise, DatesAndTimesAsSaved)
{
    struct Case {
        const char* name;
        EventRules::Span in;
        EventRules::Span out;
    };
    using S = EventRules::Span;
    const Case cases[] = {
        {"nothing entered: today, no end", S{}, S{kToday, 0, 0, 0}},
        {"times without dates: the start day is today", S{0, k0800, 0, k1000},
         S{kToday, k0800, kToday, k1000}},
        {"start time alone", S{kDay, k0800, 0, 0}, S{kDay, k0800, 0, 0}},
        {"end date before start, no end time: end cleared", S{kDay, 0, kDay - 3, 0}, S{kDay, 0, 0, 0}},
        {"end date before start with end time: the start day", S{kDay, k0800, kDay - 3, k1000},
         S{kDay, k0800, kDay, k1000}},
        {"end time without end date, later than the start", S{kDay, k0800, 0, k1000},
         S{kDay, k0800, kDay, k1000}},
        {"same day, end time before start time", S{kDay, k1000, kDay, k0800}, S{kDay, k1000, kDay, k1000}},
        {"same day, equal times: no end", S{kDay, k1000, kDay, k1000}, S{kDay, k1000, 0, 0}},
        {"same day without end time: no end date", S{kDay, k0800, kDay, 0}, S{kDay, k0800, 0, 0}},
        {"several days stay", S{kDay, k0800, kDay + 2, 0}, S{kDay, k0800, kDay + 2, 0}},
        {"several days with times stay", S{kDay, k1000, kDay + 1, k0800}, S{kDay, k1000, kDay + 1, k0800}},
        {"before 1900: end time without end date takes the start day", S{kOld, k0800, 0, k1000},
         S{kOld, k0800, kOld, k1000}},
        {"before 1900: no end stays no end", S{kOld, k0800, 0, 0}, S{kOld, k0800, 0, 0}},
    };
    for (const Case& c : cases) {
        // kToday is passed as the current day, so dates missing from the input become kToday.
        const EventRules::Span s = EventRules::normalised(c.in, kToday);
        EXPECT_EQ(s.startDatum, c.out.startDatum) << c.name;
        EXPECT_EQ(s.startZeit, c.out.startZeit) << c.name;
        EXPECT_EQ(s.endDatum, c.out.endDatum) << c.name;
        EXPECT_EQ(s.endZeit, c.out.endZeit) << c.name;
    }
}

TEST(EventRulesNormalise, EndTimeBeforeStartTimeIsClearedBySecondSave)
{
    // The end time alone takes the start day, and being before the start time it is raised to
    // 10:00, so one save gives kDay with k1000.
    const EventRules::Span once = EventRules::normalised({kDay, k1000, 0, k0800}, kToday);
    EXPECT_EQ(once.endDatum, kDay);
    EXPECT_EQ(once.endZeit, k1000);
    // The second save sees equal times on the same day and clears the end completely.
    const EventRules::Span twice = EventRules::normalised(once, kToday);
    EXPECT_EQ(twice.endDatum, 0);
    EXPECT_EQ(twice.endZeit, 0);
}

TEST(EventRulesNormalise, NewIdsAreUpperCaseRegistryGuids)
{
    // A braced id in 8-4-4-4-12 groups of upper-case hex digits; lower case fails the match.
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = EventRules::newId();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    // Two calls must not give the same id.
    EXPECT_NE(a, EventRules::newId());
}

} // namespace
