/*
 * Converts dialect literals and bound parameter values into the form a field of a given type
 * stores. Dates become yyyy-MM-dd, times HH:mm:ss, date-times both joined by a blank, and Booleans
 * 0 or 1. dialectStoredLiteral handles text written in the dialect. dialectStoredValue dispatches
 * on the QVariant's own type: it uses the literal parsing for strings and treats numbers as day
 * numbers for date and time targets.
 */
#include "platform/dataset/DialectValues.h"

#include "platform/system/TDateTime.h"

#include <QRegularExpression>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

QDate parseDate(const QString& text)
{
    // The year takes exactly four digits, month and day one or two; e.g. "2024-3-3" gives 3 March
    // 2024. A non-existent day such as 2024-02-30 yields an invalid QDate.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QTime parseTime(const QString& text)
{
    // Seconds are optional, e.g. "7:05" gives 07:05:00; an out-of-range hour or minute yields an
    // invalid QTime.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const int seconds = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    return QTime(match.captured(1).toInt(), match.captured(2).toInt(), seconds);
}

// 'yyyy-mm-dd', or a date and a time separated by a blank or "T".
QDateTime parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDate dateOnly = parseDate(trimmed);
    // A pure date is taken as that day's midnight.
    if (dateOnly.isValid())
        return QDateTime(dateOnly, QTime(0, 0));
    // Exactly one blank or "T" separates two non-blank parts, and both parts must then parse.
    static const QRegularExpression pattern(QStringLiteral("^(\\S+)[ T](\\S+)$"));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return {};
    const QDate date = parseDate(match.captured(1));
    const QTime time = parseTime(match.captured(2));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString dateTimeText(const QDateTime& value)
{
    return value.date().toString(kDateFormat) + u' ' + value.time().toString(kTimeFormat);
}

bool isDateOrTime(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

QVariant fromDateTime(const QDateTime& value, FieldType target)
{
    if (!value.isValid())
        return QVariant();
    switch (target) {
    case FieldType::Date:
        return value.date().toString(kDateFormat);
    case FieldType::Time:
        return value.time().toString(kTimeFormat);
    default:
        return dateTimeText(value);
    }
}

QVariant fromDayNumber(double value, FieldType target)
{
    // A day number that DateTimeValue marks as none gives a null QVariant.
    if (DateTimeValue::isNone(value))
        return QVariant();
    // A Time target keeps only the time of day; other targets go through a full QDateTime.
    if (target == FieldType::Time)
        return DateTimeValue::toTime(value).toString(kTimeFormat);
    return fromDateTime(DateTimeValue::toDateTime(value), target);
}

} // namespace

QVariant dialectStoredLiteral(const QString& text, FieldType target)
{
    switch (target) {
    case FieldType::Date: {
        const QDate date = parseDate(text.trimmed());
        // Unparseable text gives an invalid QVariant, not the original text.
        return date.isValid() ? QVariant(date.toString(kDateFormat)) : QVariant();
    }
    case FieldType::Time: {
        const QTime time = parseTime(text.trimmed());
        return time.isValid() ? QVariant(time.toString(kTimeFormat)) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime value = parseDateTime(text);
        return value.isValid() ? QVariant(dateTimeText(value)) : QVariant();
    }
    default:
        // Non-date targets keep the literal text unchanged.
        return text;
    }
}

QVariant dialectStoredValue(const QVariant& value, FieldType target)
{
    // Both invalid and null inputs give an invalid QVariant.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Booleans become 0 or 1 whatever the target type.
        return qint64(value.toBool() ? 1 : 0);
    case QMetaType::QDate:
        // A date becomes that day's midnight for a DateTime target, e.g. 2024-03-03 gives
        // "2024-03-03 00:00:00"; for any other target only the date text is kept.
        return fromDateTime(QDateTime(value.toDate(), QTime(0, 0)),
                            target == FieldType::DateTime ? target : FieldType::Date);
    case QMetaType::QTime:
        return value.toTime().isValid() ? QVariant(value.toTime().toString(kTimeFormat)) : QVariant();
    case QMetaType::QDateTime:
        return fromDateTime(value.toDateTime(), target);
    case QMetaType::QString: {
        if (!isDateOrTime(target))
            return value;
        const QVariant stored = dialectStoredLiteral(value.toString(), target);
        // A string that does not parse for the date or time target is passed on as given instead
        // of becoming null.
        return stored.isValid() ? stored : value;
    }
    default:
        break;
    }
    // Anything convertible to double except a byte array counts as a number here.
    const bool number = value.canConvert<double>() && value.typeId() != QMetaType::QByteArray;
    if (number && isDateOrTime(target))
        return fromDayNumber(value.toDouble(), target);
    // For a Boolean target any non-zero number becomes 1, e.g. 2.5 gives 1.
    if (number && target == FieldType::Boolean)
        return qint64(value.toDouble() != 0.0 ? 1 : 0);
    // Every other value passes through unchanged.
    return value;
}
