/*
 * Turns a TDateTime into display text in one pass over the format string. Quoted text is copied,
 * and each run of one token letter (case ignored) is measured by runLength and replaced by a
 * zero-padded number from appendNumber. Any other character is copied as it stands. The value is
 * split into date, hour, minute and second by ValueCodec::partsOf before the walk, so every token
 * reads the same parts, and a flag set by an hour run makes the next m run mean minutes.
 */
#include "platform/dataset/DisplayFormat.h"

#include "platform/dataset/ValueCodec.h"

#include <QDate>

namespace {

// Appends value with leading zeros up to width digits.
void appendNumber(QString& out, int value, int width)
{
    // Values outside 0..9999 do not fit the four-digit buffer below, so Qt's padded number
    // formatting handles them.
    if (value < 0 || value > 9999) {
        out += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        return;
    }
    const char digits[] = {char('0' + value / 1000), char('0' + value / 100 % 10),
                           char('0' + value / 10 % 10), char('0' + value % 10)};
    // Leading zeros are dropped while more than width digits remain, keeping at least one: 7 with
    // width 2 gives 0,0,0,7, first stops at 2 and the result is "07"; 2024 with width 2 stays
    // "2024" because its first digit is not zero.
    int first = 0;
    while (first < 3 && digits[first] == '0' && 4 - first > width)
        ++first;
    out += QLatin1String(digits + first, 4 - first);
}

// Counts how many characters from at onward equal the one at at, ignoring case, so "Dd" is one run
// of two.
int runLength(const QString& format, int at)
{
    int length = 1;
    const QChar c = format.at(at).toLower();
    while (at + length < format.size() && format.at(at + length).toLower() == c)
        ++length;
    return length;
}

} // namespace

namespace DisplayFormat {

QString formatDateTime(const QString& format, TDateTime value)
{
    static const char* const weekdays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const ValueCodec::DateTimeParts parts = ValueCodec::partsOf(value); // rounded as stored
    QString out;
    out.reserve(format.size() + 4);
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        // An unclosed quote copies the rest of the format, and two quotes in a row copy nothing.
        if (c == u'\'' || c == u'"') {
            const int close = format.indexOf(format.at(i), i + 1);
            const int end = close < 0 ? format.size() : close;
            out += QStringView(format).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const int n = runLength(format, i);
        // One or two y give the last two digits and three or more the full year: 2024 with "yy"
        // gives "24".
        if (c == u'y') {
            appendNumber(out, n <= 2 ? parts.date.year() % 100 : parts.date.year(), n <= 2 ? 2 : 4);
        } else if (c == u'm' && afterHour) {
            appendNumber(out, parts.minute, n >= 2 ? 2 : 1);
            afterHour = false;
        } else if (c == u'm') {
            appendNumber(out, parts.date.month(), n >= 2 ? 2 : 1);
        } else if (c == u'd') {
            // One or two d give the day number; three or more give the weekday, and an invalid
            // date writes nothing.
            if (n < 3)
                appendNumber(out, parts.date.day(), n);
            else if (parts.date.isValid()) // a day outside the calendar has no weekday
                out += QLatin1String(weekdays[parts.date.dayOfWeek() - 1]);
        } else if (c == u'h') {
            appendNumber(out, parts.hour, n >= 2 ? 2 : 1);
            afterHour = true;
        } else if (c == u'n') {
            appendNumber(out, parts.minute, n >= 2 ? 2 : 1);
            afterHour = false;
        } else if (c == u's') {
            appendNumber(out, parts.second, n >= 2 ? 2 : 1);
        } else {
            // Other characters, such as separators, are copied as the whole run.
            out += QStringView(format).mid(i, n);
        }
        i += n;
    }
    return out;
}

} // namespace DisplayFormat
