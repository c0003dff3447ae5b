/*
 * Checks DateTimeValue, a day count as a double: the whole part counts days from 30.12.1899 and
 * the fraction is the time of day. It covers conversion both ways, combining one value's day with
 * another's time, a time in a daylight-saving gap and zero as no value.
 */
#include <gtest/gtest.h>

#include "platform/system/TDateTime.h"

namespace {

struct Case {
    QDateTime dateTime;
    double value;
};

TEST(TDateTime, ConvertsBothWays)
{
    // 0.75 is 18:00. Before day 0, -1.25 means day -1 at 06:00, the fraction counted by size, not
    // by sign.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(2026, 12, 12), QTime(18, 0)), 46368.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeValue::fromDateTime(c.dateTime), c.value) << c.dateTime.toString().toStdString();
        // Zero means no value, so it is not converted back.
        if (c.value != 0.0) {
            const QDateTime back = DateTimeValue::toDateTime(c.value);
            EXPECT_EQ(back.date(), c.dateTime.date());
            EXPECT_EQ(back.time(), c.dateTime.time());
        }
    }
}

TEST(TDateTime, CombineTakesTheDayOfOneAndTheTimeOfTheOther)
{
    struct Combined {
        double date, time, value;
    };
    // For a negative day the time is subtracted: -1 and 0.25 give -1.25. dateOf(-1.75) is -1 and
    // timeOf(2.25) is 0.25, giving -1.25 again. timeOf(-0.25) is 0.25, so 46368.9 and -0.25 give
    // 46368.25.
    const Combined cases[] = {
        {-18140, 10.0 / 24, -18140 - 10.0 / 24}, // 01.05.1850 10:00
        {-1, 0.25, -1.25},                       // 29.12.1899 06:00
        {0, 0.5, 0.5},                           // 30.12.1899 12:00
        {1, 0.75, 1.75},                         // 31.12.1899 18:00
        {-1.75, 2.25, -1.25},                    // only the day of the one, only the time of the other
        {46368.9, -0.25, 46368.25},
    };
    for (const auto& c : cases) {
        const double value = DateTimeValue::combine(c.date, c.time);
        EXPECT_DOUBLE_EQ(value, c.value) << c.date << " " << c.time;
        EXPECT_EQ(DateTimeValue::dateOf(value), DateTimeValue::dateOf(c.date));
        EXPECT_NEAR(DateTimeValue::timeOf(value), DateTimeValue::timeOf(c.time), 1e-9);
    }
}

TEST(TDateTime, LocalDaylightSavingGapStaysValid)
{
    qputenv("TZ", "Europe/Berlin");
    // 2:30 on the day Berlin clocks skip from 2:00 to 3:00, a local time that does not exist.
    const double value = DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC));
    const QDateTime back = DateTimeValue::toDateTime(value);
    qunsetenv("TZ");
    ASSERT_TRUE(back.isValid());
    // The time comes back as 2:30 and is not moved out of the gap.
    EXPECT_EQ(back.time(), QTime(2, 30));
}

TEST(TDateTime, ZeroAndInvalidMeanNoValue)
{
    // Day zero reads as no date, and an invalid date or time writes as zero.
    EXPECT_FALSE(DateTimeValue::toDate(0.0).isValid());
    EXPECT_EQ(DateTimeValue::fromDate(QDate()), 0.0);
    EXPECT_EQ(DateTimeValue::fromDateTime(QDateTime()), 0.0);
}

} // namespace
