/*
 * Formats and parses dates and times with fixed German names and separators. format splits a
 * TDateTime into date and time and hands them to Formatter. Formatter walks the format string,
 * groups runs of the same character into one code and replaces each code it knows; c, t, tt and
 * ddddd expand into the fixed short and long formats, one level deep. parseDate and parseTime
 * match the text against anchored patterns and build a value only when Qt accepts the numbers.
 * parseDateTime splits at blanks and combines the two.
 */
#include "frame/GermanDateText.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

#include "platform/system/Clock.h"

namespace GermanDateText {

namespace {

const char* const kShortDays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const char* const kLongDays[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kLongMonths[] = {"Januar", "Februar", "März", "April", "Mai", "Juni",
                                   "Juli", "August", "September", "Oktober", "November", "Dezember"};

// These formats use this file's own codes, not Qt's: mm is the month here and nn the minutes.
constexpr QStringView kShortDateFormat = u"dd.mm.yyyy";
constexpr QStringView kLongDateFormat = u"dddd, d. mmmm yyyy";
constexpr QStringView kShortTimeFormat = u"hh:nn";
constexpr QStringView kLongTimeFormat = u"hh:nn:ss";

QString nameAt(const char* const* names, int count, int oneBased)
{
    // Numbers out of range, such as 0 or 13, give an empty string instead of reading past the
    // table.
    if (oneBased < 1 || oneBased > count)
        return {};
    return QString::fromUtf8(names[oneBased - 1]);
}

QString number(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

class Formatter {
public:
    Formatter(const QDate& date, const QTime& time) : m_date(date), m_time(time) {}

    QString run(QStringView fmt, int depth = 0)
    {
        QString out;
        QChar lastToken;
        qsizetype i = 0;
        while (i < fmt.size()) {
            const QChar starter = fmt.at(i);
            // A quote starts a literal run up to the same quote. Without a closing quote the rest
            // of the format is literal, and i becomes size plus one, which ends the loop.
            if (starter == QLatin1Char('"') || starter == QLatin1Char('\'')) {
                const qsizetype end = fmt.indexOf(starter, i + 1);
                const qsizetype stop = end < 0 ? fmt.size() : end;
                out += fmt.mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            // The run is counted by exact character, so "dD" is two single codes, not one dd.
            qsizetype count = 1;
            while (i + count < fmt.size() && fmt.at(i + count) == starter)
                ++count;
            QChar token = starter.toUpper();
            // Only ASCII letters update lastToken, so in "hh:mm" the colon does not interrupt and
            // mm means minutes, while in "hh d mm" the d comes between and mm means the month.
            if (token.isLetter() && token.unicode() < 128) {
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                    token = QLatin1Char('N');
                lastToken = token;
            }
            const std::optional<QString> piece = specifier(token.toLatin1(), count, depth);
            if (piece) {
                out += *piece;
                i += count;
            } else {
                out += starter;
                ++i;
            }
        }
        return out;
    }

private:
    std::optional<QString> specifier(char token, qsizetype count, int depth)
    {
        switch (token) {
        case 'Y':
            // Taking % 100 keeps two digits: 2024 gives 24, 2005 gives 05.
            return count <= 2 ? number(m_date.year() % 100, 2) : number(m_date.year(), 4);
        case 'M':
            // m gives 3 and mm gives 03 for March; runs longer than four give the long name, as
            // mmmm does.
            if (count <= 2)
                return number(m_date.month(), int(count));
            return count == 3 ? shortMonthName(m_date.month()) : longMonthName(m_date.month());
        case 'D':
            if (count <= 2)
                return number(m_date.day(), int(count));
            if (count == 3)
                return shortDayName(m_date.dayOfWeek());
            if (count == 4)
                return longDayName(m_date.dayOfWeek());
            // ddddd gives the short date and six or more d the long date, both through nested.
            return nested(count == 5 ? kShortDateFormat : kLongDateFormat, depth);
        case 'H':
            return number(m_time.hour(), count == 1 ? 1 : 2);
        case 'N':
            return number(m_time.minute(), count == 1 ? 1 : 2);
        case 'S':
            return number(m_time.second(), count == 1 ? 1 : 2);
        case 'Z':
            // z gives the milliseconds unpadded and any longer run three digits: 7 ms gives 7 or
            // 007.
            return number(m_time.msec(), count == 1 ? 1 : 3);
        case 'T':
            return nested(count == 1 ? kShortTimeFormat : kLongTimeFormat, depth);
        case 'C': {
            // The time is added unless it is midnight: 6 March 2024 at 14:05 gives "06.03.2024
            // 14:05:00", and at 00:00 just "06.03.2024".
            QString text = nested(kShortDateFormat, depth);
            if (m_time != QTime(0, 0))
                text += QLatin1Char(' ') + nested(kLongTimeFormat, depth);
            return text;
        }
        case '/':
            // The separators are fixed here, whatever the machine's locale.
            return QString(QLatin1Char('.')).repeated(count);
        case ':':
            return QString(QLatin1Char(':')).repeated(count);
        default:
            return std::nullopt;
        }
    }

    QString nested(QStringView fmt, int depth)
    {
        // A nested format is expanded only one level down; inside it, c, t and ddddd give an empty
        // string, which bounds the recursion.
        return depth > 0 ? QString() : run(fmt, depth + 1);
    }

    QDate m_date;
    QTime m_time;
};

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

int expandTwoDigitYear(int year)
{
    // With today in 2024, centuryBase is 1974: 73 becomes 1973, which is below 1974, so 2073; 74
    // stays 1974; 24 becomes 1924 and then 2024.
    const int centuryBase = Clock::today().year() - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase)
        year += 100;
    return year;
}

QTime parseTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:,([0-9]{1,3}))?)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.hasCaptured(3) ? match.captured(3).toInt() : 0;
    const int msec = match.hasCaptured(4) ? match.captured(4).toInt() : 0;
    return QTime::isValid(hour, minute, second, msec) ? QTime(hour, minute, second, msec) : QTime();
}

} // namespace

QString shortDayName(int dayOfWeek) { return nameAt(kShortDays, 7, dayOfWeek); }
QString longDayName(int dayOfWeek) { return nameAt(kLongDays, 7, dayOfWeek); }
QString shortMonthName(int month) { return nameAt(kShortMonths, 12, month); }
QString longMonthName(int month) { return nameAt(kLongMonths, 12, month); }

QString format(const QString& fmt, TDateTime value)
{
    // Date and time apart: a local QDateTime would move times inside a daylight-saving gap.
    const QDate date = DateTimeValue::isNone(value) ? QDate(1899, 12, 30) : DateTimeValue::toDate(value);
    const QTime time = DateTimeValue::toTime(value);
    if (!date.isValid() || !time.isValid())
        return {};
    return Formatter(date, time).run(fmt);
}

QDate parseDate(const QString& text)
{
    // Each part may have up to four digits so that both "1.1.2024" and "01.01.24" match; a day or
    // month that is too large fails later in QDate::isValid.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,4})\\.([0-9]{1,4})(?:\\.([0-9]{1,4}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = Clock::today().year();
    if (match.hasCaptured(3)) {
        const QString yearText = match.captured(3);
        year = yearText.toInt();
        // Only a year of one or two digits is expanded: "5.3.024" stays year 24, and "1.1.0000"
        // gives 0, which the range check refuses.
        if (yearText.size() <= 2)
            year = expandTwoDigitYear(year);
    }
    if (!inRange(year, 1, 9999) || !QDate::isValid(year, month, day))
        return {};
    return QDate(year, month, day);
}

QDateTime parseDateTime(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return {};
    // A single part with a colon is a time alone; a single part without one is a date at midnight.
    const bool timeOnly = parts.size() == 1 && parts.first().contains(QLatin1Char(':'));
    const QDate date = timeOnly ? QDate(1899, 12, 30) : parseDate(parts.first());
    // With two parts, the first must be a date and the second a time, so "12:00 1.1.2024" fails.
    const QTime time = parts.size() == 2 ? parseTime(parts.last())
                       : timeOnly        ? parseTime(parts.first())
                                         : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace GermanDateText
