#include "platform/dataset/ValueCodec.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);

struct DaySeconds {
    qint64 days = 0;
    int seconds = 0;
};

// Whole days and the time of day rounded to seconds; before the epoch the
// fraction still counts forward from midnight, as everywhere with TDateTime.
DaySeconds split(TDateTime value)
{
    const double whole = std::trunc(value);
    DaySeconds result{static_cast<qint64>(whole),
                      static_cast<int>(std::llround(std::fabs(value - whole) * 86400.0))};
    if (result.seconds >= 86400) {
        result.seconds = 0;
        ++result.days;
    }
    return result;
}

TDateTime combine(qint64 days, int seconds)
{
    const double fraction = seconds / 86400.0;
    return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString clockText(int seconds)
{
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60) + QLatin1Char(':') +
           twoDigits(seconds % 60);
}

std::optional<int> parseClock(const QString& text)
{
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
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1" ||
               text.compare(u"wahr", Qt::CaseInsensitive) == 0;
    }
    return value.toLongLong() != 0 || value.toDouble() != 0.0;
}

TDateTime toDateTimeValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return ValueCodec::parseStoredDateTime(value.toString()).value_or(DateTimeValue::None);
    return value.toDouble();
}

} // namespace

namespace ValueCodec {

QString dateText(TDateTime value)
{
    return kEpoch.addDays(split(value).days).toString(QStringLiteral("yyyy-MM-dd"));
}

QString timeText(TDateTime value)
{
    return clockText(split(value).seconds);
}

QString dateTimeText(TDateTime value)
{
    const DaySeconds parts = split(value);
    return kEpoch.addDays(parts.days).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           clockText(parts.seconds);
}

std::optional<TDateTime> parseStoredDateTime(const QString& input)
{
    const QString text = input.trimmed();
    if (const auto clock = parseClock(text))
        return combine(0, *clock);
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
        return QVariant(qint64(toBool(typed) ? 1 : 0));
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        return QVariant(typed.toLongLong());
    case FieldType::Float:
        return QVariant(typed.toDouble());
    case FieldType::Date:
        return dateText(toDateTimeValue(typed));
    case FieldType::Time:
        return timeText(toDateTimeValue(typed));
    case FieldType::DateTime:
        return dateTimeText(toDateTimeValue(typed));
    case FieldType::Blob:
        return QVariant(typed.toByteArray());
    case FieldType::String:
    case FieldType::Memo:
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
        return stored.toInt();
    case FieldType::LargeInt:
        return stored.toLongLong();
    case FieldType::Float:
        return stored.toDouble();
    case FieldType::Date:
        return DateTimeValue::dateOf(toDateTimeValue(stored));
    case FieldType::Time:
        return DateTimeValue::timeOf(toDateTimeValue(stored));
    case FieldType::DateTime:
        return toDateTimeValue(stored);
    case FieldType::Blob:
        return stored.toByteArray();
    case FieldType::Unknown:
        break;
    }
    return stored;
}

QString germanText(FieldType type, const QVariant& typed)
{
    if (!typed.isValid() || typed.isNull())
        return {};
    const TDateTime value = type == FieldType::Unknown ? 0.0 : typed.toDouble();
    switch (type) {
    case FieldType::Date:
        return kEpoch.addDays(split(value).days).toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Time:
        return timeText(value);
    case FieldType::DateTime: {
        const DaySeconds parts = split(value);
        return kEpoch.addDays(parts.days).toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
               clockText(parts.seconds);
    }
    case FieldType::Boolean:
        return typed.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        return QLocale(QLocale::German, QLocale::Germany).toString(typed.toDouble(), 'g', 15);
    case FieldType::Blob:
        return QString::fromUtf8(typed.toByteArray());
    default:
        break;
    }
    return typed.toString();
}

} // namespace ValueCodec
