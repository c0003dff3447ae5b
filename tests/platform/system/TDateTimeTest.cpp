#include <gtest/gtest.h>

#include "platform/system/TDateTime.h"

namespace {

struct Case {
    QDateTime dateTime;
    double value;
};

TEST(TDateTime, ConvertsBothWays)
{
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(2026, 12, 12), QTime(18, 0)), 46368.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeValue::fromDateTime(c.dateTime), c.value) << c.dateTime.toString().toStdString();
        if (c.value != 0.0) {
            const QDateTime back = DateTimeValue::toDateTime(c.value);
            EXPECT_EQ(back.date(), c.dateTime.date());
            EXPECT_EQ(back.time(), c.dateTime.time());
        }
    }
}

TEST(TDateTime, LocalDaylightSavingGapStaysValid)
{
    qputenv("TZ", "Europe/Berlin");
    const double value = DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC));
    const QDateTime back = DateTimeValue::toDateTime(value);
    qunsetenv("TZ");
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.time(), QTime(2, 30));
}

TEST(TDateTime, ZeroAndInvalidMeanNoValue)
{
    EXPECT_FALSE(DateTimeValue::toDate(0.0).isValid());
    EXPECT_EQ(DateTimeValue::fromDate(QDate()), 0.0);
    EXPECT_EQ(DateTimeValue::fromDateTime(QDateTime()), 0.0);
}

} // namespace
