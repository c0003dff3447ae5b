#include "platform/dataset/DisplayFormat.h"

#include "platform/dataset/ValueCodec.h"

#include <QDate>

namespace {

struct Parts {
    QDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

Parts partsOf(TDateTime value)
{
    const auto parsed = ValueCodec::dateTimeText(value); // rounds to whole seconds the same way as storing
    Parts parts;
    parts.date = QDate::fromString(parsed.left(10), QStringLiteral("yyyy-MM-dd"));
    parts.hour = parsed.mid(11, 2).toInt();
    parts.minute = parsed.mid(14, 2).toInt();
    parts.second = parsed.mid(17, 2).toInt();
    return parts;
}

QString number(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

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
    const Parts parts = partsOf(value);
    QString out;
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        if (c == u'\'' || c == u'"') {
            const int close = format.indexOf(format.at(i), i + 1);
            const int end = close < 0 ? format.size() : close;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const int n = runLength(format, i);
        if (c == u'y') {
            out += n <= 2 ? number(parts.date.year() % 100, 2) : number(parts.date.year(), 4);
        } else if (c == u'm' && afterHour) {
            out += number(parts.minute, n >= 2 ? 2 : 1);
            afterHour = false;
        } else if (c == u'm') {
            out += number(parts.date.month(), n >= 2 ? 2 : 1);
        } else if (c == u'd') {
            if (n >= 3)
                out += QString::fromLatin1(weekdays[parts.date.dayOfWeek() - 1]);
            else
                out += number(parts.date.day(), n);
        } else if (c == u'h') {
            out += number(parts.hour, n >= 2 ? 2 : 1);
            afterHour = true;
        } else if (c == u'n') {
            out += number(parts.minute, n >= 2 ? 2 : 1);
            afterHour = false;
        } else if (c == u's') {
            out += number(parts.second, n >= 2 ? 2 : 1);
        } else {
            out += format.mid(i, n);
        }
        i += n;
    }
    return out;
}

} // namespace DisplayFormat
