/*
 * Checks the Qxdate date routines with the clock fixed at 15 March 2024, 10:00, through
 * Clock::setFixed. A TDateTime is a number that DateTimeValue converts to and from QDate and
 * QDateTime: whole days plus a fraction for the time. 1 January 1900 reads as 2.0, and 0 serves as
 * "no date". ParseDateInput reads shorthand entries relative to a remembered last entered date and
 * updates it. The remaining tests cover text parsing, formatting with German names, ages, week,
 * month and school-year bounds, ISO weeks, Easter and the movable feasts.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

namespace {

using namespace Qxdate;

TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

TDateTime at(int y, int m, int d, int h, int min)
{
    return DateTimeValue::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// Prints both the readable date and the raw number, because several cases lie before the base day
// and only the number makes those visible in a failure.
std::string show(TDateTime value)
{
    return DateTimeValue::toDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm")).toStdString()
           + " (" + std::to_string(value) + ")";
}

class QxdateTest : public ::testing::Test {
protected:
    // initialize reads the fixed clock, so the last entered date starts as 15 March 2024 and the
    // default format is restored for every test.
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        initialize();
    }
    void TearDown() override
    {
        // The clock is reset before initialize, so the state left for other tests starts from the
        // real date and not from a format or last date changed here.
        Clock::reset();
        initialize();
    }
};

TEST_F(QxdateTest, StartsFromTodayWithTheStandardFormat)
{
    EXPECT_EQ(lastEnteredDate(), QDate(2024, 3, 15));
    EXPECT_EQ(DefaultDateFormat(), QStringLiteral("dd.mm.yyyy"));
    // After finalize, the default date format is empty until initialize runs again.
    finalize();
    EXPECT_TRUE(DefaultDateFormat().isEmpty());
}

struct EntryCase {
    QDate last;
    const char* input;
    QDate expected; // invalid: the entry gives 0 and the last entered date stays
};

TEST_F(QxdateTest, ShorthandEntry)
{
    const QDate mid(2024, 3, 15);
    // Digit entries are read by length. 2 digits are a day in the last entered month, 4 digits are
    // ddmm in the last year, 6 digits are ddmmyy, and 8 digits are ddmmyyyy. "+" and "-" step one
    // day from the last date, while " " and "0" return it unchanged, and a two-digit year 00
    // becomes 2000. Lengths 1, 5, 7 and 9, non-digits, a day or month of 00, year 0000, and days
    // missing from the month are rejected, e.g. 31 from a last date in April, or 29.02.23.
    const EntryCase cases[] = {
        {mid, "20", QDate(2024, 3, 20)},
        {mid, "0104", QDate(2024, 4, 1)},
        {mid, "010425", QDate(2025, 4, 1)},
        {mid, "01042026", QDate(2026, 4, 1)},
        {mid, "+", QDate(2024, 3, 16)},
        {mid, "-", QDate(2024, 3, 14)},
        {mid, " ", mid},
        {mid, "0", mid},
        {mid, "010400", QDate(2000, 4, 1)},
        {mid, "2902", QDate(2024, 2, 29)},
        {mid, "290224", QDate(2024, 2, 29)},
        {mid, "31", QDate(2024, 3, 31)},
        // A step over the end of a month, a year or a leap day carries on.
        {QDate(2024, 3, 31), "+", QDate(2024, 4, 1)},
        {QDate(2024, 3, 1), "-", QDate(2024, 2, 29)},
        {QDate(2024, 12, 31), "+", QDate(2025, 1, 1)},
        {QDate(2023, 3, 1), "-", QDate(2023, 2, 28)},
        // Full dates with "." or ",".
        {mid, "15,3,2024", QDate(2024, 3, 15)},
        {mid, "1.4.2026", QDate(2026, 4, 1)},
        {mid, "01.04.24", QDate(2024, 4, 1)},
        {mid, "5.6", QDate(2024, 6, 5)},
        // Invalid entries.
        {mid, "", QDate()},
        {mid, "3", QDate()},
        {mid, "12345", QDate()},
        {mid, "1234567", QDate()},
        {mid, "123456789", QDate()},
        {mid, "2024-03-15", QDate()},
        {mid, "ab", QDate()},
        {mid, "1a04", QDate()},
        {mid, "00", QDate()},
        {mid, "0100", QDate()},
        {mid, "3002", QDate()},
        {mid, "290223", QDate()},
        {mid, "01010000", QDate()},
        {QDate(2024, 4, 10), "31", QDate()},
        {mid, "31.4.2024", QDate()},
        {mid, "15.13.2024", QDate()},
        {mid, "15.3.", QDate()},
        {mid, "15.3.2024 10:30", QDate()},
        {mid, "x.y", QDate()},
        {mid, "++", QDate()},
    };
    for (const auto& c : cases) {
        // Each case sets its own last date, so the cases do not build on each other's results.
        setLastEnteredDate(c.last);
        const TDateTime result = ParseDateInput(QString::fromUtf8(c.input));
        SCOPED_TRACE(std::string("entry '") + c.input + "' from " + c.last.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DateTimeValue::toDate(result), c.expected) << show(result);
        // A rejected entry must leave the remembered date as it was.
        EXPECT_EQ(lastEnteredDate(), c.expected.isValid() ? c.expected : c.last);
    }
}

// 010425 moves the remembered date to 1 April 2025, so the following "20" falls in April 2025
// instead of March 2024.
TEST_F(QxdateTest, ShorthandEntriesBuildOnEachOther)
{
    setLastEnteredDate(QDate(2024, 3, 15));
    EXPECT_EQ(DateTimeValue::toDate(ParseDateInput(QStringLiteral("010425"))), QDate(2025, 4, 1));
    EXPECT_EQ(DateTimeValue::toDate(ParseDateInput(QStringLiteral("20"))), QDate(2025, 4, 20));
    EXPECT_EQ(DateTimeValue::toDate(ParseDateInput(QStringLiteral("+"))), QDate(2025, 4, 21));
    EXPECT_EQ(DateTimeValue::toDate(ParseDateInput(QStringLiteral("0105"))), QDate(2025, 5, 1));
}

TEST_F(QxdateTest, EntriesOfTheFirstDaysOfNineteenHundredAreNotRemembered)
{
    setLastEnteredDate(QDate(2024, 3, 15));
    // The entry still yields 2.0, the value of 1 January 1900, but the remembered date does not
    // change.
    EXPECT_EQ(ParseDateInput(QStringLiteral("01011900")), 2.0);
    EXPECT_EQ(lastEnteredDate(), QDate(2024, 3, 15));
}

struct TextCase {
    const char* text;
    TDateTime expected;
};

TEST_F(QxdateTest, ReadsDateTexts)
{
    // Accepted forms are ISO yyyy-mm-dd, a bare year (read as 1 January, even year 1), and dotted
    // dates with surrounding spaces trimmed. Two-digit years split between 73 (2073) and 74
    // (1974). Trailing characters, a time part, month names, invalid dates, 0, negatives and year
    // 10000 all give 0.
    const TextCase cases[] = {
        {"", 0},
        {"2024-03-15", day(2024, 3, 15)},
        {"2024-3-5xy", 0},
        {"2024-13-01", 0},
        {"2024", day(2024, 1, 1)},
        {"1", day(1, 1, 1)},
        {"10000", 0},
        {"0", 0},
        {"-5", 0},
        {"15.3.2024", day(2024, 3, 15)},
        {" 15.03.2024 ", day(2024, 3, 15)},
        {"15.03.74", day(1974, 3, 15)},
        {"15.03.73", day(2073, 3, 15)},
        {"29.02.2023", 0},
        {"15.3.2024 10:30", 0},
        {"März 2024", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToDateDef0(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(QxdateTest, RecognisesDateAndTimeTexts)
{
    // A date, a date with hh:mm or hh:mm:ss, and a time alone are accepted. Hour 24, an hour
    // without minutes, slashes and trailing text are rejected.
    const std::pair<const char*, bool> cases[] = {
        {"15.03.2024", true},        {"15.3.24", true},           {"15.03.2024 10:30", true},
        {"15.03.2024 10:30:15", true}, {"10:30", true},           {"15.03.2024 24:00", false},
        {"15.03.2024 10", false},    {"31.02.2024", false},       {"", false},
        {"abc", false},              {"15.03.2024 10:30 x", false}, {"15/03/2024", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsDateTimeStr(QString::fromUtf8(text)), valid) << text;
}

TEST_F(QxdateTest, FormatsWithTheDefaultFormatAndGermanNames)
{
    // The default locale is saved and switched to French to show that weekday and month names stay
    // German regardless of locale. EXPECT failures do not abort the test, so the restore at the
    // end still runs.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const TDateTime date = at(2024, 3, 5, 14, 7);
    // In these formats "mm" is the month and "mmmm" the month name; an empty format set through
    // setDefaultDateFormat falls back to dd.mm.yyyy. Values 0 and below give an empty text for any
    // format.
    EXPECT_EQ(FormatDateStr(date), QStringLiteral("05.03.2024"));
    setDefaultDateFormat(QStringLiteral("d.m.yyyy"));
    EXPECT_EQ(FormatDateStr(date), QStringLiteral("5.3.2024"));
    setDefaultDateFormat(QString());
    EXPECT_EQ(FormatDateStr(date), QStringLiteral("05.03.2024"));
    EXPECT_EQ(FormatDateStr(date, QStringLiteral("dddd, d. mmmm yyyy")), QStringLiteral("Dienstag, 5. März 2024"));
    EXPECT_EQ(FormatDateStr(date, QStringLiteral("ddd")), QStringLiteral("Di"));
    for (const QString& fmt : {QString(), QStringLiteral("yyyy"), QStringLiteral("d")}) {
        EXPECT_EQ(FormatDateStr(0, fmt), QString());
        EXPECT_EQ(FormatDateStr(-3, fmt), QString());
    }
    QLocale::setDefault(previous);
}

struct AgeCase {
    QDate to;
    QDate from;
    const char* expected;
};

TEST_F(QxdateTest, YearsBetweenCountsCompletedYears)
{
    // Only completed years count, so the day before the birthday gives one year less. For a
    // birthday on 29 February, 28 February of a non-leap year does not yet complete the year but 1
    // March does. An invalid date on either side gives an empty text.
    const AgeCase cases[] = {
        {QDate(2024, 3, 15), QDate(2010, 3, 15), "14"},
        {QDate(2024, 3, 14), QDate(2010, 3, 15), "13"}, // a day before the birthday
        {QDate(2024, 3, 16), QDate(2010, 3, 15), "14"},
        {QDate(2023, 2, 28), QDate(2012, 2, 29), "10"},
        {QDate(2023, 3, 1), QDate(2012, 2, 29), "11"},
        {QDate(2024, 2, 29), QDate(2012, 2, 29), "12"},
        {QDate(2024, 2, 28), QDate(2012, 2, 29), "11"},
        {QDate(2024, 3, 15), QDate(2024, 3, 15), "0"},
        {QDate(2024, 3, 15), QDate(), ""},
        {QDate(), QDate(2010, 3, 15), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YearsBetweenStr(DateTimeValue::fromDate(c.to), DateTimeValue::fromDate(c.from)),
                  QString::fromUtf8(c.expected))
            << c.to.toString(Qt::ISODate).toStdString() << " / " << c.from.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(QxdateTest, AgeInYearIsTheAgeReachedInThatYear)
{
    // The age reached during the given year is that year minus the birth year, whatever the
    // birthday. Year 0 takes the current year from the fixed clock, so 2024 − 2010 = 14. A year
    // before the birth, a value of 0, and year 10000 give an empty text.
    EXPECT_EQ(AgeInYearStr(2024, day(2010, 3, 15)), QStringLiteral("14"));
    EXPECT_EQ(AgeInYearStr(2024, day(2010, 3, 31)), QStringLiteral("14")); // last day of a month
    EXPECT_EQ(AgeInYearStr(2023, day(2012, 2, 28)), QStringLiteral("11")); // the day after is 29 February
    EXPECT_EQ(AgeInYearStr(2023, day(2012, 2, 29)), QStringLiteral("11"));
    EXPECT_EQ(AgeInYearStr(0, day(2010, 12, 31)), QStringLiteral("14"));   // 0: this year
    EXPECT_EQ(AgeInYearStr(2009, day(2010, 3, 15)), QString());
    EXPECT_EQ(AgeInYearStr(2024, 0), QString());
    EXPECT_EQ(AgeInYearStr(10000, day(2010, 3, 15)), QString());
}

TEST_F(QxdateTest, DatePlusYears)
{
    // The day and month are kept. 29 February plus one year has no such day and gives an empty
    // text instead of rolling over. Zero or negative years, a value of 0, and a result past year
    // 9999 also give an empty text.
    EXPECT_EQ(DatePlusYearsStr(3, day(2021, 3, 15)), QStringLiteral("15.03.2024"));
    EXPECT_EQ(DatePlusYearsStr(4, day(2024, 2, 29)), QStringLiteral("29.02.2028"));
    EXPECT_EQ(DatePlusYearsStr(1, day(2024, 2, 29)), QString());
    EXPECT_EQ(DatePlusYearsStr(0, day(2024, 3, 1)), QString());
    EXPECT_EQ(DatePlusYearsStr(-1, day(2024, 3, 1)), QString());
    EXPECT_EQ(DatePlusYearsStr(1, 0), QString());
    EXPECT_EQ(DatePlusYearsStr(8000, day(2024, 3, 1)), QString());
}

TEST_F(QxdateTest, WeekBoundsRunMondayToSundayAndKeepTheTime)
{
    // Weeks run Monday to Sunday, and the time of day is carried into both bounds. For 1 January
    // 2025, a Wednesday, the week starts on 30 December 2024. 31 December 1899 at 06:00 starts a
    // week on 25 December 1899, which lies before day 0 and so has a negative value. 0 stays 0.
    const std::tuple<TDateTime, TDateTime, TDateTime> cases[] = {
        {day(2024, 4, 7), day(2024, 4, 1), day(2024, 4, 7)},
        {day(2024, 4, 1), day(2024, 4, 1), day(2024, 4, 7)},
        {at(2024, 4, 3, 18, 0), at(2024, 4, 1, 18, 0), at(2024, 4, 7, 18, 0)},
        {day(2025, 1, 1), day(2024, 12, 30), day(2025, 1, 5)},
        {at(1899, 12, 31, 6, 0), at(1899, 12, 25, 6, 0), at(1899, 12, 31, 6, 0)},
        {0, 0, 0},
    };
    for (const auto& [date, start, end] : cases) {
        EXPECT_DOUBLE_EQ(WeekStartDate(date), start) << show(date);
        EXPECT_DOUBLE_EQ(WeekEndDate(date), end) << show(date);
    }
}

TEST_F(QxdateTest, MonthBoundsFollowTheGregorianLeapYears)
{
    // 1900 is not a leap year but 2000 is. Unlike the week bounds, month bounds drop the time: 30
    // April at 12:00 gives a plain 1 April and 30 April.
    const std::tuple<TDateTime, TDateTime, TDateTime> cases[] = {
        {day(2024, 2, 10), day(2024, 2, 1), day(2024, 2, 29)},
        {day(2023, 2, 10), day(2023, 2, 1), day(2023, 2, 28)},
        {day(1900, 2, 10), day(1900, 2, 1), day(1900, 2, 28)},
        {day(2000, 2, 29), day(2000, 2, 1), day(2000, 2, 29)},
        {at(2024, 4, 30, 12, 0), day(2024, 4, 1), day(2024, 4, 30)},
        {day(2024, 12, 1), day(2024, 12, 1), day(2024, 12, 31)},
    };
    for (const auto& [date, start, end] : cases) {
        EXPECT_EQ(MonthStartDate(date), start) << show(date);
        EXPECT_EQ(MonthEndDate(date), end) << show(date);
    }
}

struct SchoolCase {
    TDateTime date;
    TDateTime yearStart, yearEnd, halfStart, halfEnd;
    int half;
    const char* yearText;
};

TEST_F(QxdateTest, SchoolYearAndHalfYearBounds)
{
    // School years run from 1 August to 31 July. The first half ends on 31 January and the second
    // half starts on 1 February, so 31 July belongs to the school year that began the previous
    // August.
    const SchoolCase cases[] = {
        {day(2024, 7, 31), day(2023, 8, 1), day(2024, 7, 31), day(2024, 2, 1), day(2024, 7, 31), 2, "2023/2024"},
        {at(2024, 8, 1, 15, 0), day(2024, 8, 1), day(2025, 7, 31), day(2024, 8, 1), day(2025, 1, 31), 1, "2024/2025"},
        {day(2024, 12, 31), day(2024, 8, 1), day(2025, 7, 31), day(2024, 8, 1), day(2025, 1, 31), 1, "2024/2025"},
        {day(2025, 1, 15), day(2024, 8, 1), day(2025, 7, 31), day(2024, 8, 1), day(2025, 1, 31), 1, "2024/2025"},
        {day(2025, 1, 31), day(2024, 8, 1), day(2025, 7, 31), day(2024, 8, 1), day(2025, 1, 31), 1, "2024/2025"},
        {day(2025, 2, 1), day(2024, 8, 1), day(2025, 7, 31), day(2025, 2, 1), day(2025, 7, 31), 2, "2024/2025"},
        {day(2024, 2, 29), day(2023, 8, 1), day(2024, 7, 31), day(2024, 2, 1), day(2024, 7, 31), 2, "2023/2024"},
        {0, 0, 0, 0, 0, 0, ""},
        {0.5, day(1899, 8, 1), day(1900, 7, 31), day(1899, 8, 1), day(1900, 1, 31), 0, ""},
        // The year before 1 or after 9999 cannot be built; dates before 31.12.1899 have no school year text.
        {day(1, 1, 15), 0, day(1, 7, 31), 0, day(1, 1, 31), 0, ""},
        {day(9999, 8, 1), day(9999, 8, 1), 0, day(9999, 8, 1), 0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.date));
        EXPECT_EQ(SchoolYearStart(c.date), c.yearStart);
        EXPECT_EQ(SchoolYearEnd(c.date), c.yearEnd);
        EXPECT_EQ(HalfYearStart(c.date), c.halfStart);
        EXPECT_EQ(HalfYearEnd(c.date), c.halfEnd);
        EXPECT_EQ(SchoolHalfYear(c.date), c.half);
        // The separator goes between the start and end years of the school year, as the last check
        // with " - " shows.
        EXPECT_EQ(SchoolYearStr(c.date, QStringLiteral("/")), QString::fromUtf8(c.yearText));
    }
    EXPECT_EQ(SchoolYearStr(day(2024, 9, 1), QStringLiteral(" - ")), QStringLiteral("2024 - 2025"));
}

TEST_F(QxdateTest, IsoWeekNumbersAcrossYearEnds)
{
    // Weeks follow ISO 8601: week 1 holds the year's first Thursday, so 31 December 2020 and 3
    // January 2021 are both in week 53, and 30 December 2024 is already week 1. The time is
    // ignored, so 1 January 2023 at 23:59 is in week 52.
    const std::pair<TDateTime, int> cases[] = {
        {day(2020, 12, 31), 53}, {day(2021, 1, 3), 53},  {day(2021, 1, 4), 1},   {day(2024, 12, 29), 52},
        {day(2024, 12, 30), 1},  {day(2025, 1, 1), 1},   {day(2026, 12, 31), 53}, {day(2027, 1, 3), 53},
        {day(2024, 3, 15), 11},  {at(2023, 1, 1, 23, 59), 52}, {0, 0},
    };
    for (const auto& [date, week] : cases)
        EXPECT_EQ(WeekOfYear(date), week) << show(date);
}

TEST_F(QxdateTest, EasterSundayInEveryCentury)
{
    // Easter is computed by the Gregorian rule for every year from 1 to 9999, including years
    // before 1583. The cases include the extremes 22 March (1818, 2285) and 25 April (2038). Years
    // 0, negative, and 10000 give 0.
    const std::pair<int, TDateTime> cases[] = {
        {1, day(1, 4, 1)},          {1583, day(1583, 4, 10)}, {1818, day(1818, 3, 22)}, {1900, day(1900, 4, 15)},
        {1954, day(1954, 4, 18)},   {1981, day(1981, 4, 19)}, {2008, day(2008, 3, 23)}, {2019, day(2019, 4, 21)},
        {2024, day(2024, 3, 31)},   {2025, day(2025, 4, 20)}, {2038, day(2038, 4, 25)}, {2049, day(2049, 4, 18)},
        {2100, day(2100, 3, 28)},   {2200, day(2200, 4, 6)},  {2285, day(2285, 3, 22)}, {3000, day(3000, 4, 13)},
        {9999, day(9999, 3, 28)},   {0, 0},                   {10000, 0},               {-5, 0},
    };
    for (const auto& [year, easter] : cases)
        EXPECT_EQ(EasterSunday(year), easter) << year;
}

struct FeastCase {
    int year;
    QDate carnival, goodFriday, ascension, whitSunday, corpusChristi, mothersDay, harvest;
    QDate mourning, prayer, dead, advent;
    int christmasWeekday;
};

TEST_F(QxdateTest, MovableFeastDays)
{
    // The movable feasts follow from Easter as the 2024 row shows. Carnival Monday is 48 days
    // before Easter, Good Friday 2 days before, Ascension 39 days after, Whit Sunday 49 days after
    // and Corpus Christi 60 days after. Mother's Day is the second Sunday in May, and the harvest
    // festival is the first Sunday in October. First Advent lies between 27 November and 3
    // December, with the Sunday of the Dead a week before it, the Day of Prayer the Wednesday
    // before that, and the mourning day a further Sunday earlier. The Christmas weekday numbers
    // Monday as 1 and Sunday as 7.
    const FeastCase cases[] = {
        {1900, {1900, 2, 26}, {1900, 4, 13}, {1900, 5, 24}, {1900, 6, 3}, {1900, 6, 14}, {1900, 5, 13}, {1900, 10, 7},
         {1900, 11, 18}, {1900, 11, 21}, {1900, 11, 25}, {1900, 12, 2}, 2},
        {2008, {2008, 2, 4}, {2008, 3, 21}, {2008, 5, 1}, {2008, 5, 11}, {2008, 5, 22}, {2008, 5, 4}, {2008, 10, 5},
         {2008, 11, 16}, {2008, 11, 19}, {2008, 11, 23}, {2008, 11, 30}, 4},
        {2022, {2022, 2, 28}, {2022, 4, 15}, {2022, 5, 26}, {2022, 6, 5}, {2022, 6, 16}, {2022, 5, 8}, {2022, 10, 2},
         {2022, 11, 13}, {2022, 11, 16}, {2022, 11, 20}, {2022, 11, 27}, 7},
        {2023, {2023, 2, 20}, {2023, 4, 7}, {2023, 5, 18}, {2023, 5, 28}, {2023, 6, 8}, {2023, 5, 14}, {2023, 10, 1},
         {2023, 11, 19}, {2023, 11, 22}, {2023, 11, 26}, {2023, 12, 3}, 1},
        {2024, {2024, 2, 12}, {2024, 3, 29}, {2024, 5, 9}, {2024, 5, 19}, {2024, 5, 30}, {2024, 5, 12}, {2024, 10, 6},
         {2024, 11, 17}, {2024, 11, 20}, {2024, 11, 24}, {2024, 12, 1}, 3},
        {2038, {2038, 3, 8}, {2038, 4, 23}, {2038, 6, 3}, {2038, 6, 13}, {2038, 6, 24}, {2038, 5, 9}, {2038, 10, 3},
         {2038, 11, 14}, {2038, 11, 17}, {2038, 11, 21}, {2038, 11, 28}, 6},
        {2100, {2100, 2, 8}, {2100, 3, 26}, {2100, 5, 6}, {2100, 5, 16}, {2100, 5, 27}, {2100, 5, 9}, {2100, 10, 3},
         {2100, 11, 14}, {2100, 11, 17}, {2100, 11, 21}, {2100, 11, 28}, 6},
        {2285, {2285, 2, 2}, {2285, 3, 20}, {2285, 4, 30}, {2285, 5, 10}, {2285, 5, 21}, {2285, 5, 3}, {2285, 10, 4},
         {2285, 11, 15}, {2285, 11, 18}, {2285, 11, 22}, {2285, 11, 29}, 5},
    };
    // Converting to QDate makes a failing comparison print a readable date instead of a day
    // number.
    const auto date = [](TDateTime value) { return DateTimeValue::toDate(value); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(date(CarnivalMonday(c.year)), c.carnival);
        EXPECT_EQ(date(GoodFriday(c.year)), c.goodFriday);
        EXPECT_EQ(date(AscensionDay(c.year)), c.ascension);
        EXPECT_EQ(date(WhitSunday(c.year)), c.whitSunday);
        EXPECT_EQ(date(CorpusChristi(c.year)), c.corpusChristi);
        EXPECT_EQ(date(MothersDay(c.year)), c.mothersDay);
        EXPECT_EQ(date(HarvestFestival(c.year)), c.harvest);
        EXPECT_EQ(date(AllSaintsDay(c.year)), QDate(c.year, 11, 1));
        EXPECT_EQ(date(NationalMourningDay(c.year)), c.mourning);
        EXPECT_EQ(date(DayOfPrayerAndRepentance(c.year)), c.prayer);
        EXPECT_EQ(date(SundayOfTheDead(c.year)), c.dead);
        EXPECT_EQ(date(FirstAdvent(c.year)), c.advent);
        EXPECT_EQ(ChristmasWeekday(c.year), c.christmasWeekday);
    }
}

TEST_F(QxdateTest, FeastDaysOutsideTheYearRangeAreNoDate)
{
    // Years 0, -1 and 10000 give no date and weekday 0, while the range ends, years 1 and 9999,
    // still produce dates.
    for (int year : {0, -1, 10000}) {
        EXPECT_EQ(CarnivalMonday(year), 0) << year;
        EXPECT_EQ(MothersDay(year), 0) << year;
        EXPECT_EQ(HarvestFestival(year), 0) << year;
        EXPECT_EQ(AllSaintsDay(year), 0) << year;
        EXPECT_EQ(FirstAdvent(year), 0) << year;
        EXPECT_EQ(ChristmasWeekday(year), 0) << year;
    }
    EXPECT_EQ(DateTimeValue::toDate(CarnivalMonday(1)), QDate(1, 2, 12));
    EXPECT_EQ(DateTimeValue::toDate(CorpusChristi(9999)), QDate(9999, 5, 27));
}

} // namespace
