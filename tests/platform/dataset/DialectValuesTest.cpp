/*
 * Checks the two conversions that give engine values the form the SQL dialect stores.
 * dialectStoredValue maps any variant to the stored form for a target field type.
 * dialectStoredLiteral does the same for typed-in text, but refuses text that is no real date or
 * time. Each case table is walked with a trace of its input, so a failing entry names itself.
 */
#include "platform/dataset/DialectValues.h"
#include "platform/system/TDateTime.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// One conversion case. An invalid expected variant means the stored value must be null, not equal
// to something.
struct ValueCase {
    QVariant value;
    FieldType target;
    QVariant expected; // invalid: NULL
};

TEST(DialectValuesTest, BindsValuesInTheirStoredForm)
{
    const QDate march1(2024, 3, 1);
    const ValueCase cases[] = {
        {march1, FieldType::Date, "2024-03-01"},
        {march1, FieldType::DateTime, "2024-03-01 00:00:00"},
        {QStringLiteral("2024-03-01"), FieldType::DateTime, "2024-03-01 00:00:00"},
        {QStringLiteral("2024-03-01"), FieldType::String, "2024-03-01"},
        {QDateTime(march1, QTime(18, 30)), FieldType::DateTime, "2024-03-01 18:30:00"},
        {QDateTime(march1, QTime(18, 30)), FieldType::Date, "2024-03-01"},
        {QTime(9, 5), FieldType::Time, "09:05:00"},
        {QStringLiteral("9:05"), FieldType::Time, "09:05:00"},
        {DateTimeValue::fromDateTime(QDateTime(march1, QTime(12, 0))), FieldType::DateTime,
         "2024-03-01 12:00:00"},
        {DateTimeValue::fromDate(march1), FieldType::Date, "2024-03-01"},
        {0.0, FieldType::Date, QVariant()},
        {true, FieldType::Boolean, qint64(1)},
        {false, FieldType::Unknown, qint64(0)},
        {2, FieldType::Boolean, qint64(1)},
        {QStringLiteral("O'Brien"), FieldType::String, "O'Brien"},
        {QVariant(), FieldType::DateTime, QVariant()},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const QVariant stored = dialectStoredValue(c.value, c.target);
        // An invalid expectation switches to a null check. This covers the zero date 0.0, which is
        // stored as null for a Date target, and the null input.
        if (!c.expected.isValid()) {
            EXPECT_TRUE(stored.isNull());
        } else {
            EXPECT_EQ(stored, c.expected);
        }
    }
}

TEST(DialectValuesTest, RefusesLiteralsThatAreNoDateOrTime)
{
    EXPECT_EQ(dialectStoredLiteral(QStringLiteral("2024-02-29"), FieldType::Date), QVariant("2024-02-29"));
    EXPECT_EQ(dialectStoredLiteral(QStringLiteral("2024-03-01 7:15"), FieldType::DateTime),
              QVariant("2024-03-01 07:15:00"));
    // 2023-02-29 falls in a non-leap year, so the text accepted for 2024 is refused here. Every
    // bad text must fail for both Date and DateTime.
    for (const char* bad : {"2023-02-29", "01.03.2024", "2024-03-01x", "heute", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(dialectStoredLiteral(QString::fromUtf8(bad), FieldType::Date).isValid());
        EXPECT_FALSE(dialectStoredLiteral(QString::fromUtf8(bad), FieldType::DateTime).isValid());
    }
    // 24:00 is no valid time. Literals for String fields are kept unchanged.
    EXPECT_FALSE(dialectStoredLiteral(QStringLiteral("24:00"), FieldType::Time).isValid());
    EXPECT_EQ(dialectStoredLiteral(QStringLiteral("egal"), FieldType::String), QVariant("egal"));
}

} // namespace
