/*
 * Tests GermanDateText: German day and month names, format codes, and the parsing of German date
 * and time text. Values are TDateTime day counts built with at() from Qt dates. Parsing is checked
 * with Clock fixed, since "5.3" without a year comes out in the fixed clock's year, 2024.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "frame/GermanDateText.h"
#include "platform/system/Clock.h"

namespace {

// Builds a TDateTime from calendar parts; the time defaults to midnight.
TDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return DateTimeValue::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s, ms)));
}

TEST(GermanDateText, NamesDaysAndMonthsInGerman)
{
    const QStringList shortDays = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const QStringList longDays = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    // Day numbers run from 1 for Monday to 7 for Sunday. Day 0 and month 13 give an empty string.
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(GermanDateText::shortDayName(i), shortDays.at(i - 1));
        EXPECT_EQ(GermanDateText::longDayName(i), longDays.at(i - 1));
    }
    EXPECT_EQ(GermanDateText::longMonthName(3), QStringLiteral("März"));
    EXPECT_EQ(GermanDateText::shortMonthName(3), QStringLiteral("Mär"));
    EXPECT_EQ(GermanDateText::longMonthName(12), QStringLiteral("Dezember"));
    EXPECT_EQ(GermanDateText::shortDayName(0), QString());
    EXPECT_EQ(GermanDateText::longMonthName(13), QString());
}

TEST(GermanDateText, FormatCodes)
{
    const TDateTime value = at(2024, 3, 5, 14, 7, 9, 45);
    // Traced from Tuesday 5 March 2024, 14:07:09.045: mm after hh means minutes and nn also means
    // minutes, and upper-case codes work too. ddddd and dddddd give the short and long date, t and
    // tt the short and long time, and c both. "/" prints as the date separator ".", and quoted
    // text is copied as is, so 'KW' stays while d still prints 5.
    const std::pair<const char*, const char*> cases[] = {
        {"dd.mm.yyyy", "05.03.2024"},
        {"d.m.yyyy", "5.3.2024"},
        {"d.m.", "5.3."},
        {"d.m.yyy", "5.3.2024"},
        {"dd.mm.yy", "05.03.24"},
        {"DD.MM.YYYY", "05.03.2024"},
        {"ddd", "Di"},
        {"dddd d.m.yyyy", "Dienstag 5.3.2024"},
        {"d. mmmm yyyy", "5. März 2024"},
        {"mmm", "Mär"},
        {"ddddd", "05.03.2024"},
        {"dddddd", "Dienstag, 5. März 2024"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"yyyymmdd_hhnn", "20240305_1407"},
        {"hh:mm", "14:07"},
        {"h:n:s", "14:7:9"},
        {"hh:nn:ss,zzz", "14:07:09,045"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05.03.2024 14:07:09"},
        {"dd/mm/yyyy", "05.03.2024"},
        {"'KW' d", "KW 5"},
        {"\"Heute:\" dd.mm.", "Heute: 05.03."},
        {"", ""},
    };
    for (const auto& [fmt, expected] : cases)
        EXPECT_EQ(GermanDateText::format(QString::fromUtf8(fmt), value), QString::fromUtf8(expected)) << fmt;
    // With a date only, c leaves out the time. The value after it adds a day fraction, 2.5/24,
    // which must still print as 02:30.
    EXPECT_EQ(GermanDateText::format(QStringLiteral("c"), at(2024, 3, 5)), QStringLiteral("05.03.2024"));
    // 02:30 on the night the clocks go forward in Central Europe.
    EXPECT_EQ(GermanDateText::format(QStringLiteral("hh:nn"), DateTimeValue::fromDate(QDate(2024, 3, 31)) + 2.5 / 24),
              QStringLiteral("02:30"));
}

TEST(GermanDateText, DayZeroIsTheThirtiethOfDecember1899)
{
    // Negative values count whole days back from day zero but add the fraction forward: -1.25 is
    // one day back to 29 December, then 06:00, not 18:00.
    EXPECT_EQ(GermanDateText::format(QStringLiteral("dd.mm.yyyy"), 0), QStringLiteral("30.12.1899"));
    EXPECT_EQ(GermanDateText::format(QStringLiteral("ddd"), 0), QStringLiteral("Sa"));
    EXPECT_EQ(GermanDateText::format(QStringLiteral("dd.mm.yyyy hh:nn"), -1.25), QStringLiteral("29.12.1899 06:00"));
}

TEST(GermanDateText, ParsesGermanDatesAndTimes)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // Two-digit and missing years are filled in, a time alone lands on day zero, and two spaces
    // before the time are accepted. ",5" gives 5 milliseconds. Minute 60, a lone hour, trailing
    // text, a second time, dashes, non-ASCII digits, day 0, year 0 and empty text all give an
    // invalid QDateTime.
    const std::pair<const char*, QDateTime> cases[] = {
        {"5.3.2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"05.03.24", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5.3", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5.3.2024 14:07", QDateTime(QDate(2024, 3, 5), QTime(14, 7))},
        {"5.3.2024  14:07:09,5", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 5))},
        {"14:07", QDateTime(QDate(1899, 12, 30), QTime(14, 7))},
        {"5.3.2024 14:60", QDateTime()},
        {"5.3.2024 14", QDateTime()},
        {"5.3.2024 x", QDateTime()},
        {"5.3.2024 14:07 14:07", QDateTime()},
        {"5-3-2024", QDateTime()},
        {"٥.٣.٢٠٢٤", QDateTime()},
        {"0.3.2024", QDateTime()},
        {"5.3.0000", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GermanDateText::parseDateTime(QString::fromUtf8(text)), expected) << text;
    // Resets the fixed clock so later tests see the real time.
    Clock::reset();
}

} // namespace
