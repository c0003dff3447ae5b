/*
 * Converts field values between their typed form and what SQLite stores. The typed form holds
 * dates and times as a day count with the time of day as a fraction. SQLite stores text dates,
 * times and date-times, integers 0/1 for Booleans, and NULL for empty. Formatting splits a value
 * once into whole days and seconds, then writes the digits by hand. Parsing first tries a
 * fixed-position reader for the exact stored forms and only then falls back to regular
 * expressions. toStored and fromStored work per FieldType, and germanText gives display text with
 * German date order and decimal comma.
 */
#include "platform/dataset/ValueCodec.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// Day 0 of the value scale; a calendar date is kEpoch plus the whole days of a value.
const QDate kEpoch(1899, 12, 30);

struct DaySeconds {
    qint64 days = 0;
    int seconds = 0;
};

constexpr int kLastSecondOfDay = 86399;

// Whole days and the time of day rounded to seconds. From 23:59:59.5 on the
// time stays at 23:59:59: a carry would move the value into the next day and
// turn a time field into 00:00:00, which reads as no time.
DaySeconds split(TDateTime value)
{
    // A fraction of 0.99999 gives 86399.136, rounded to 86399. A fraction of 0.999995 gives
    // 86399.568, which rounds to 86400 and is capped at 86399.
    const auto seconds = std::llround(DateTimeValue::timeOf(value) * 86400.0);
    return {static_cast<qint64>(DateTimeValue::dateOf(value)),
            static_cast<int>(std::min<long long>(seconds, kLastSecondOfDay))};
}

TDateTime combine(qint64 days, int seconds)
{
    // Seconds become a fraction of a day: 43200 gives 0.5.
    return DateTimeValue::combine(static_cast<double>(days), seconds / 86400.0);
}

// Appends a number of 0..9999 with leading zeros up to width digits.
void appendDigits(QString& out, int value, int width)
{
    // The buffer holds four digits, so only the low four digits of a larger value are written. For
    // example, 7 with width 2 gives "07".
    char digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 4);
    for (int i = count; i < width; ++i)
        out += QLatin1Char('0');
    while (count > 0)
        out += QLatin1Char(digits[--count]);
}

void appendClock(QString& out, int seconds)
{
    // Hours stay at 23 or below, because split caps the seconds at 86399.
    appendDigits(out, seconds / 3600, 2);
    out += QLatin1Char(':');
    appendDigits(out, seconds / 60 % 60, 2);
    out += QLatin1Char(':');
    appendDigits(out, seconds % 60, 2);
}

// The date in the order of the pattern "yyyy-MM-dd" or "dd.MM.yyyy".
void appendDay(QString& out, const QDate& date, bool german)
{
    // Years outside 1..9999 go through QDate::toString, since the four-digit writer cannot show
    // them.
    if (date.year() < 1 || date.year() > 9999) {
        out += date.toString(german ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy-MM-dd"));
        return;
    }
    const QChar separator = german ? QLatin1Char('.') : QLatin1Char('-');
    // Day 5, month 3 of year 987 gives "05.03.0987" in German order and "0987-03-05" otherwise.
    appendDigits(out, german ? date.day() : date.year(), german ? 2 : 4);
    out += separator;
    appendDigits(out, date.month(), 2);
    out += separator;
    appendDigits(out, german ? date.year() : date.day(), german ? 4 : 2);
}

// The day, the time of day or both of a value, built in one piece: a list formats thousands.
QString composed(TDateTime value, bool german, bool day, bool clock)
{
    const DaySeconds parts = split(value);
    QString text;
    // 19 is the length of "yyyy-MM-dd hh:mm:ss".
    text.reserve(19);
    if (day)
        appendDay(text, kEpoch.addDays(parts.days), german);
    if (day && clock)
        text += QLatin1Char(' ');
    if (clock)
        appendClock(text, parts.seconds);
    return text;
}

int codeOf(QChar c)
{
    return c.unicode();
}

int codeOf(char c)
{
    // The cast to unsigned makes UTF-8 bytes at or above 0x80 compare as large codes, never as
    // digits.
    return static_cast<unsigned char>(c);
}

// Two digits at text[at], or -1.
template <typename Char> int twoDigitsAt(const Char* text, int at)
{
    // The callers' size checks keep at + 1 inside the text.
    const int a = codeOf(text[at]);
    const int b = codeOf(text[at + 1]);
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

// The forms that the engine itself stores: 'yyyy-mm-dd', 'hh:mm:ss', 'yyyy-mm-dd hh:mm:ss'.
// Anything else (or an impossible value) is left to the general parser. Read from the
// stored UTF-8 bytes as well as from a text: a walk converts thousands of them.
template <typename Char> std::optional<TDateTime> parseExactStored(const Char* text, int size)
{
    // Reads "hh:mm:ss" starting at at and returns the seconds of the day, or -1 for a wrong
    // separator or an out-of-range field.
    auto clockAt = [&](int at) -> int {
        if (codeOf(text[at + 2]) != ':' || codeOf(text[at + 5]) != ':')
            return -1;
        const int h = twoDigitsAt(text, at);
        const int m = twoDigitsAt(text, at + 3);
        const int s = twoDigitsAt(text, at + 6);
        if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
            return -1;
        return h * 3600 + m * 60 + s;
    };
    // Eight characters can only be a time, which is placed on day 0.
    if (size == 8) {
        const int seconds = clockAt(0);
        return seconds < 0 ? std::nullopt : std::optional<TDateTime>(combine(0, seconds));
    }
    // Only lengths 10 and 19 are read here, and 19 only with a space or "T" at position 10.
    if (size != 10 && !(size == 19 && (codeOf(text[10]) == ' ' || codeOf(text[10]) == 'T')))
        return std::nullopt;
    if (codeOf(text[4]) != '-' || codeOf(text[7]) != '-')
        return std::nullopt;
    // The year is read as two two-digit halves: "2024" gives 20 * 100 + 24.
    const int century = twoDigitsAt(text, 0);
    const int year = twoDigitsAt(text, 2);
    const int month = twoDigitsAt(text, 5);
    const int day = twoDigitsAt(text, 8);
    const QDate date(century * 100 + year, month, day);
    if (century < 0 || year < 0 || month < 0 || day < 0 || !date.isValid())
        return std::nullopt;
    const int seconds = size == 19 ? clockAt(11) : 0;
    if (seconds < 0)
        return std::nullopt;
    // A date one day after kEpoch gives day 1.
    return combine(kEpoch.daysTo(date), seconds);
}

std::optional<int> parseClock(const QString& text)
{
    // Accepts "7:05", "07:05:30" and a fraction after "." or ",", which is dropped, not rounded:
    // "7:05:30,9" gives 25530.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d+)?)?$"));
    const auto match = clock.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int h = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    const int s = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return h * 3600 + m * 60 + s;
}

std::optional<TDateTime> dateWithClock(const QDate& date, const QString& clockPart)
{
    // A date that does not exist, such as 31 February, gives nullopt.
    if (!date.isValid())
        return std::nullopt;
    int seconds = 0;
    if (!clockPart.isEmpty()) {
        const auto clock = parseClock(clockPart);
        if (!clock)
            return std::nullopt;
        seconds = *clock;
    }
    return combine(kEpoch.daysTo(date), seconds);
}

bool toBool(const QVariant& value)
{
    // Text counts as true only for "true", "wahr" (any case) or "1", so "2" is false. Any other
    // value is true when it is nonzero.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1" ||
               text.compare(u"wahr", Qt::CaseInsensitive) == 0;
    }
    // The double test catches fractions such as 0.5, whose toLongLong is 0.
    return value.toLongLong() != 0 || value.toDouble() != 0.0;
}

TDateTime toDateTimeValue(const QVariant& value)
{
    // Text that cannot be parsed becomes DateTimeValue::None.
    if (value.typeId() == QMetaType::QString)
        return ValueCodec::parseStoredDateTime(value.toString()).value_or(DateTimeValue::None);
    return value.toDouble();
}

// A date, time or date-time field's value of a stored value's date-time.
TDateTime typedDateTime(FieldType type, TDateTime value)
{
    // Date keeps the day part, Time keeps only the fraction, and DateTime keeps both.
    switch (type) {
    case FieldType::Date:
        return DateTimeValue::dateOf(value);
    case FieldType::Time:
        return DateTimeValue::timeOf(value);
    default:
        return value;
    }
}

} // namespace

namespace ValueCodec {

DateTimeParts partsOf(TDateTime value)
{
    // 0.75 gives day 0 and 64800 seconds, which is 18:00:00 on kEpoch.
    const DaySeconds parts = split(value);
    return {kEpoch.addDays(parts.days), parts.seconds / 3600, parts.seconds / 60 % 60, parts.seconds % 60};
}

QString dateText(TDateTime value)
{
    return composed(value, false, true, false);
}

QString timeText(TDateTime value)
{
    return composed(value, false, false, true);
}

QString dateTimeText(TDateTime value)
{
    return composed(value, false, true, true);
}

std::optional<TDateTime> parseStoredDateTime(const QString& input)
{
    // The fast path reads the untrimmed characters. Anything that is not an exact stored form is
    // trimmed and goes to the regular expressions.
    if (const auto exact = parseExactStored(input.constData(), static_cast<int>(input.size())))
        return exact;
    const QString text = input.trimmed();
    // A time alone is placed on day 0.
    if (const auto clock = parseClock(text))
        return combine(0, *clock);
    // After a space or "T", the rest of the text must be a time that parseClock accepts, or the
    // result is nullopt.
    static const QRegularExpression stored(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](.+))?$"));
    const auto match = stored.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return dateWithClock(QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd")),
                         match.captured(2));
}

std::optional<TDateTime> parseGermanDateTime(const QString& input)
{
    const QString text = input.trimmed();
    // "1.2.0987 7:05" gives QDate(987, 2, 1) and 25500 seconds. Text that does not match falls
    // back to the stored forms.
    static const QRegularExpression german(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(.+))?$"));
    const auto match = german.match(text);
    if (match.hasMatch())
        return dateWithClock(
            QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt()),
            match.captured(4));
    return parseStoredDateTime(text);
}

QVariant toStored(FieldType type, const QVariant& typed)
{
    if (!typed.isValid() || typed.isNull())
        return {};
    switch (type) {
    case FieldType::Boolean:
        // Booleans are stored as the integers 1 and 0.
        return QVariant(qint64(toBool(typed) ? 1 : 0));
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        return QVariant(typed.toLongLong());
    case FieldType::Float:
        return QVariant(typed.toDouble());
    case FieldType::Date:
        // A text input is parsed first, so a stored string is written back in the normal form.
        return dateText(toDateTimeValue(typed));
    case FieldType::Time:
        return timeText(toDateTimeValue(typed));
    case FieldType::DateTime:
        return dateTimeText(toDateTimeValue(typed));
    case FieldType::Blob:
        return QVariant(typed.toByteArray());
    case FieldType::String:
    case FieldType::Memo:
        // An empty string is stored as NULL, so it reads back the same as a cleared field.
        return typed.toString().isEmpty() ? QVariant() : QVariant(typed.toString());
    case FieldType::Unknown:
        break;
    }
    return typed;
}

QVariant fromStored(FieldType type, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return stored.toString();
    case FieldType::Boolean:
        return toBool(stored);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        // SmallInt, Integer and Word come back as int; LargeInt keeps 64 bits.
        return stored.toInt();
    case FieldType::LargeInt:
        return stored.toLongLong();
    case FieldType::Float:
        return stored.toDouble();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // Date and time fields are parsed first and then cut to the part their type keeps.
        return typedDateTime(type, toDateTimeValue(stored));
    case FieldType::Blob:
        return stored.toByteArray();
    case FieldType::Unknown:
        break;
    }
    return stored;
}

TDateTime dateTimeFromStoredText(FieldType type, QByteArrayView utf8)
{
    // A QString is built only when the exact stored forms fail.
    std::optional<TDateTime> value = parseExactStored(utf8.data(), static_cast<int>(utf8.size()));
    if (!value)
        value = parseStoredDateTime(QString::fromUtf8(utf8));
    return typedDateTime(type, value.value_or(DateTimeValue::None));
}

QString germanText(FieldType type, const QVariant& typed)
{
    if (!typed.isValid() || typed.isNull())
        return {};
    switch (type) {
    case FieldType::Date:
        // Date and DateTime use the day-first order, while Time uses timeText, which is the same
        // in both orders.
        return composed(typed.toDouble(), true, true, false);
    case FieldType::Time:
        return timeText(typed.toDouble());
    case FieldType::DateTime:
        return composed(typed.toDouble(), true, true, true);
    case FieldType::Boolean:
        // Booleans are shown as the English words "True" and "False".
        return typed.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        // Uses up to 15 significant digits with a German decimal comma: 2.5 gives "2,5".
        return QLocale(QLocale::German, QLocale::Germany).toString(typed.toDouble(), 'g', 15);
    case FieldType::Blob:
        // The bytes of a blob are shown as UTF-8 text.
        return QString::fromUtf8(typed.toByteArray());
    default:
        break;
    }
    return typed.toString();
}

} // namespace ValueCodec
