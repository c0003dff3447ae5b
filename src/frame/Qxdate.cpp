/*
 * Date rules over TDateTime values. Most functions turn the value into a QDate with dayOf, compute
 * with QDate and convert back with valueOf or makeDate, and all three of these give no date
 * outside the years 1 to 9999. A function-local State holds the default format and the day that
 * shorthand input starts from. ParseDateInput reads that day through lastEnteredDate and writes it
 * back after each usable result. Feast days are derived either from Easter, computed by
 * easterDate, or from the Sunday before Christmas.
 */
#include "frame/Qxdate.h"

#include <QDateTime>

#include <utility>

#include "frame/GermanDateText.h"
#include "frame/QXText.h"
#include "platform/system/Clock.h"

namespace Qxdate {

namespace {

QString standardFormat()
{
    return QStringLiteral("dd.mm.yyyy");
}

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

// Created on first use through state(), so DefaultDateFormat already holds the standard format
// before initialize runs, and lastEntered stays invalid until something sets it.
struct State {
    QString defaultDateFormat = standardFormat();
    QDate lastEntered;
};

State& state()
{
    static State value;
    return value;
}

bool yearInRange(qint64 year)
{
    return year >= kFirstYear && year <= kLastYear;
}

// Takes a 64-bit year so that a sum such as a year plus added years is range-checked before the
// cast to int could overflow.
QDate makeDate(qint64 year, int month, int day)
{
    if (!yearInRange(year) || !QDate::isValid(int(year), month, day))
        return {};
    return QDate(int(year), month, day);
}

// The calendar day of a value, or an invalid QDate for "no date" and out-of-range values.
QDate dayOf(TDateTime value)
{
    const QDate date = DateTimeValue::toDate(value);
    return date.isValid() && yearInRange(date.year()) ? date : QDate();
}

TDateTime valueOf(const QDate& date)
{
    return date.isValid() && yearInRange(date.year()) ? DateTimeValue::fromDate(date) : DateTimeValue::None;
}

// Keeps the time of day; a result outside the year range gives no date.
TDateTime shiftDays(TDateTime value, int days)
{
    // UTC, so that no daylight-saving gap moves the time of day.
    const QDateTime shifted(DateTimeValue::toDate(value).addDays(days), DateTimeValue::toTime(value), Qt::UTC);
    return yearInRange(shifted.date().year()) ? DateTimeValue::fromDateTime(shifted) : DateTimeValue::None;
}

// Completed calendar years between two days, in either order. Someone born on 29 February
// completes a year on 1 March in common years.
int completedYears(QDate from, QDate to)
{
    // The swap keeps the result from ever being negative.
    if (to < from)
        std::swap(from, to);
    int years = to.year() - from.year();
    // Subtracts one when the later date's month and day come before the earlier one's, for example
    // 15.06.2000 to 14.06.2010 gives 9.
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

// A fixed-width run of digits as a number, -1 when it is not one.
int digitsAt(const QString& s, int pos, int len)
{
    int value = 0;
    // Reads s without bounds checks; shorthandDate calls it only for positions that its length
    // check guarantees.
    for (int i = pos; i < pos + len; ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QDate shorthandDate(const QString& s, const QDate& last)
{
    // A blank or "0" repeats the last entered day, and "+" or "-" steps one day forward or back
    // from it.
    if (s == QLatin1String(" ") || s == QLatin1String("0"))
        return last;
    if (s == QLatin1String("+") || s == QLatin1String("-")) {
        const QDate next = last.addDays(s == QLatin1String("+") ? 1 : -1);
        return makeDate(next.year(), next.month(), next.day());
    }
    // Two digits give the day in the last entered month and year, four digits add the month, six
    // give the year 20yy and eight a full year. For example, "1503" after an entry in 2023 gives
    // 15 March 2023, and "150324" gives 15 March 2024.
    const qsizetype size = s.size();
    if (size != 2 && size != 4 && size != 6 && size != 8)
        return {};
    const int day = digitsAt(s, 0, 2);
    const int month = size >= 4 ? digitsAt(s, 2, 2) : last.month();
    int year = last.year();
    if (size == 6)
        year = digitsAt(s, 4, 2) < 0 ? -1 : 2000 + digitsAt(s, 4, 2);
    else if (size == 8)
        year = digitsAt(s, 4, 4);
    // A non-digit makes digitsAt answer -1, which this check rejects together with a zero day,
    // month or year.
    if (day < 1 || month < 1 || year < 1)
        return {};
    return makeDate(year, month, day);
}

QDate sundayBeforeChristmas(int year)
{
    // With Christmas on a Sunday (7) the result is 18 December, a week earlier; a weekday of 0
    // marks a year out of range.
    const int weekday = ChristmasWeekday(year);
    return weekday == 0 ? QDate() : QDate(year, 12, 25).addDays(-weekday);
}

QDate firstSundayFrom(const QDate& day)
{
    // dayOfWeek runs from Monday 1 to Sunday 7, so a Sunday adds 0 and stays itself, while a
    // Wednesday adds 4.
    return day.addDays((7 - day.dayOfWeek()) % 7);
}

// Anonymous Gregorian computus (Meeus/Jones/Butcher), valid for every Gregorian year.
QDate easterDate(int year)
{
    if (!yearInRange(year))
        return {};
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    // n packs month and day together: n / 31 is the month and n % 31 + 1 the day; for 2024, n is
    // 123, which gives 31 March.
    return QDate(year, n / 31, n % 31 + 1);
}

TDateTime easterPlus(int year, int days)
{
    const QDate easter = easterDate(year);
    return easter.isValid() ? valueOf(easter.addDays(days)) : DateTimeValue::None;
}

TDateTime beforeChristmas(int year, int days)
{
    const QDate sunday = sundayBeforeChristmas(year);
    // days counts back from the Sunday before Christmas; 21 days back is the first Advent, for
    // example 1 December in 2024, when Christmas falls on a Wednesday.
    return sunday.isValid() ? valueOf(sunday.addDays(-days)) : DateTimeValue::None;
}

} // namespace

void initialize()
{
    state().defaultDateFormat = standardFormat();
    // Today becomes the starting point for shorthand entries.
    state().lastEntered = Clock::today();
}

void finalize()
{
    // After this, FormatDateStr falls back to the standard format when no format is passed.
    state().defaultDateFormat.clear();
}

void InitDates() {}

QString DefaultDateFormat()
{
    return state().defaultDateFormat;
}

void setDefaultDateFormat(const QString& format)
{
    state().defaultDateFormat = format;
}

QDate lastEnteredDate()
{
    // Falls back to today while no valid date has been stored.
    return state().lastEntered.isValid() ? state().lastEntered : Clock::today();
}

void setLastEnteredDate(const QDate& date)
{
    state().lastEntered = date;
}

bool IsDateTimeStr(const QString& s)
{
    return GermanDateText::parseDateTime(s).isValid();
}

QString FormatDateStr(TDateTime date, const QString& fmt)
{
    // Zero and negative values mean no date and format to an empty text.
    if (date <= 0)
        return {};
    QString format = fmt.isEmpty() ? DefaultDateFormat() : fmt;
    if (format.isEmpty())
        format = standardFormat();
    return GermanDateText::format(format, date);
}

TDateTime StrToDateDef0(const QString& s)
{
    if (s.isEmpty())
        return DateTimeValue::None;
    QString text = s;
    // A 10-character text with a dash after its first character is read as year-month-day and
    // rearranged, so "2024-03-15" becomes "15.03.2024".
    if (s.size() == 10 && s.indexOf(QLatin1Char('-')) > 0) {
        const QChar sep = QLatin1Char('-');
        text = QXText::GetToken(s, sep, 3) + QLatin1Char('.') + QXText::GetToken(s, sep, 2) + QLatin1Char('.')
               + QXText::GetToken(s, sep, 1);
    }
    bool isNumber = false;
    const int year = text.toInt(&isNumber);
    // A bare positive number counts as a year and gives its 1 January, so "2024" gives 1.1.2024.
    if (isNumber && year > 0)
        return valueOf(makeDate(year, 1, 1));
    return valueOf(GermanDateText::parseDate(text));
}

TDateTime ParseDateInput(const QString& s)
{
    QString text = s;
    // A comma counts as a dot, so "15,3,2024" is parsed like "15.3.2024".
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    TDateTime result = DateTimeValue::None;
    // Text with a dot must pass the full date-time check before it is converted; text without one
    // is read as shorthand.
    if (text.contains(QLatin1Char('.')))
        result = IsDateTimeStr(text) ? StrToDateDef0(text) : DateTimeValue::None;
    else
        result = valueOf(shorthandDate(text, lastEnteredDate()));
    // Only results above 10 move the starting point for the next shorthand entry; when there is no
    // date, it stays unchanged.
    if (result > 10)
        setLastEnteredDate(DateTimeValue::toDate(result));
    return result;
}

QString YearsBetweenStr(TDateTime toDate, TDateTime fromDate)
{
    if (toDate <= 0 || fromDate <= 0)
        return {};
    const QDate to = dayOf(toDate);
    const QDate from = dayOf(fromDate);
    // Dates outside the year range show as "###" rather than as an empty text.
    if (!to.isValid() || !from.isValid())
        return QStringLiteral("###");
    return QString::number(completedYears(from, to));
}

QString AgeInYearStr(int year, TDateTime date)
{
    // Year 0 stands for the current year.
    if (year == 0)
        year = Clock::today().year();
    const QDate birth = date > 0 ? dayOf(date) : QDate();
    if (!birth.isValid() || !yearInRange(year) || year < birth.year())
        return {};
    // Counts calendar years, not birthdays: someone born on 1.9.2010 gets 14 for 2024 throughout
    // that year.
    return QString::number(year - birth.year());
}

QString DatePlusYearsStr(int years, TDateTime date)
{
    if (date <= 0 || years <= 0)
        return {};
    const QDate day = dayOf(date);
    if (!day.isValid())
        return {};
    // Keeps month and day, so 29 February plus years that land outside a leap year has no date and
    // gives an empty text.
    const QDate later = makeDate(qint64(day.year()) + years, day.month(), day.day());
    return later.isValid() ? GermanDateText::format(standardFormat(), valueOf(later)) : QString();
}

TDateTime WeekStartDate(TDateTime date)
{
    const QDate day = dayOf(date);
    // dayOfWeek 1 is Monday, so a Wednesday (3) moves back 2 days, and WeekEndDate moves it
    // forward 4 days to Sunday.
    return day.isValid() ? shiftDays(date, -(day.dayOfWeek() - 1)) : DateTimeValue::None;
}

TDateTime WeekEndDate(TDateTime date)
{
    const QDate day = dayOf(date);
    return day.isValid() ? shiftDays(date, 7 - day.dayOfWeek()) : DateTimeValue::None;
}

TDateTime MonthStartDate(TDateTime date)
{
    const QDate day = dayOf(date);
    return day.isValid() ? valueOf(makeDate(day.year(), day.month(), 1)) : DateTimeValue::None;
}

TDateTime MonthEndDate(TDateTime date)
{
    const QDate day = dayOf(date);
    return day.isValid() ? valueOf(makeDate(day.year(), day.month(), day.daysInMonth())) : DateTimeValue::None;
}

TDateTime SchoolYearStart(TDateTime date)
{
    const QDate day = dayOf(date);
    if (!day.isValid())
        return DateTimeValue::None;
    // Dates from August on start a school year in their own year; earlier months belong to the one
    // that began the previous August, so 15.03.2024 gives 1.8.2023.
    return valueOf(makeDate(day.month() >= 8 ? day.year() : day.year() - 1, 8, 1));
}

TDateTime SchoolYearEnd(TDateTime date)
{
    const QDate day = dayOf(date);
    if (!day.isValid())
        return DateTimeValue::None;
    return valueOf(makeDate(day.month() >= 8 ? day.year() + 1 : day.year(), 7, 31));
}

TDateTime HalfYearStart(TDateTime date)
{
    const QDate day = dayOf(date);
    if (!day.isValid())
        return DateTimeValue::None;
    // January still belongs to the first half-year, which began the previous August.
    if (day.month() == 1)
        return valueOf(makeDate(day.year() - 1, 8, 1));
    return valueOf(makeDate(day.year(), day.month() >= 8 ? 8 : 2, 1));
}

TDateTime HalfYearEnd(TDateTime date)
{
    const QDate day = dayOf(date);
    if (!day.isValid())
        return DateTimeValue::None;
    if (day.month() == 1)
        return valueOf(makeDate(day.year(), 1, 31));
    // Dates from August on end their half-year on 31 January of the next year.
    if (day.month() >= 8)
        return valueOf(makeDate(day.year() + 1, 1, 31));
    return valueOf(makeDate(day.year(), 7, 31));
}

QString SchoolYearStr(TDateTime date, const QString& sep)
{
    const QDate day = date < 1 ? QDate() : dayOf(date);
    if (!day.isValid())
        return {};
    const int first = day.month() >= 8 ? day.year() : day.year() - 1;
    // Both years must be in range, so a date before August of year 1 gives an empty text.
    if (!yearInRange(first) || !yearInRange(first + 1))
        return {};
    // Pads both years to four digits; with "/" a date in March 2024 gives "2023/2024".
    return QStringLiteral("%1%2%3").arg(first, 4, 10, QLatin1Char('0')).arg(sep).arg(first + 1, 4, 10, QLatin1Char('0'));
}

int SchoolHalfYear(TDateTime date)
{
    const QDate day = date < 1 ? QDate() : dayOf(date);
    if (!day.isValid())
        return 0;
    // January counts with August to December as the first half-year.
    return day.month() >= 8 || day.month() == 1 ? 1 : 2;
}

int WeekOfYear(TDateTime date)
{
    const QDate day = dayOf(date);
    // weekNumber gives the ISO 8601 week, so the first days of January can belong to week 52 or 53
    // of the previous year.
    return day.isValid() ? day.weekNumber() : 0;
}

TDateTime EasterSunday(int year) { return easterPlus(year, 0); }
TDateTime GoodFriday(int year) { return easterPlus(year, -2); }
TDateTime CarnivalMonday(int year) { return easterPlus(year, -48); }
TDateTime AscensionDay(int year) { return easterPlus(year, 39); }
TDateTime WhitSunday(int year) { return easterPlus(year, 49); }
TDateTime CorpusChristi(int year) { return easterPlus(year, 60); }

TDateTime MothersDay(int year)
{
    if (!yearInRange(year))
        return DateTimeValue::None;
    const QDate secondSunday = firstSundayFrom(QDate(year, 5, 1)).addDays(7);
    const TDateTime result = valueOf(secondSunday);
    // Takes the second Sunday of May and moves it back one week when it falls on Whit Sunday; 2024
    // gives 12 May, because Whit Sunday is 19 May.
    return result == WhitSunday(year) ? valueOf(secondSunday.addDays(-7)) : result;
}

TDateTime HarvestFestival(int year)
{
    return yearInRange(year) ? valueOf(firstSundayFrom(QDate(year, 10, 1))) : DateTimeValue::None;
}

TDateTime AllSaintsDay(int year)
{
    return valueOf(makeDate(year, 11, 1));
}

TDateTime NationalMourningDay(int year) { return beforeChristmas(year, 35); }
TDateTime DayOfPrayerAndRepentance(int year) { return beforeChristmas(year, 32); }
TDateTime SundayOfTheDead(int year) { return beforeChristmas(year, 28); }
TDateTime FirstAdvent(int year) { return beforeChristmas(year, 21); }

int ChristmasWeekday(int year)
{
    const QDate christmas = makeDate(year, 12, 25);
    // The 0 for a year out of range is the value sundayBeforeChristmas checks for.
    return christmas.isValid() ? christmas.dayOfWeek() : 0;
}

} // namespace Qxdate
