/*
 * Converts between Qt's date and time types and a double that counts days from 30.12.1899, with
 * the whole part as the day and the fraction as the time. For example, 31.12.1899 12:00 is 1.5 and
 * 29.12.1899 06:00 is -1.25.
 */
#include "platform/system/TDateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

namespace DateTimeValue {

bool isNone(TDateTime value)
{
    return value == None;
}

TDateTime fromDate(const QDate& date)
{
    // The epoch itself gives 0.0, the same as None, so it reads back as no value.
    return date.isValid() ? static_cast<double>(kEpoch.daysTo(date)) : None;
}

TDateTime fromTime(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : None;
}

TDateTime fromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return None;
    return combine(fromDate(dateTime.date()), fromTime(dateTime.time()));
}

TDateTime dateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime timeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

TDateTime combine(TDateTime date, TDateTime time)
{
    const TDateTime day = dateOf(date);
    const TDateTime fraction = timeOf(time);
    // combine(-1, 0.25) gives -1.25: the fraction is subtracted, so timeOf still reads 0.25.
    return day < 0 ? day - fraction : day + fraction;
}

QDate toDate(TDateTime value)
{
    if (isNone(value) || !std::isfinite(value))
        return {};
    return kEpoch.addDays(static_cast<qint64>(std::trunc(value)));
}

QTime toTime(TDateTime value)
{
    if (!std::isfinite(value))
        return {};
    const auto ms = static_cast<int>(std::llround(timeOf(value) * kMsPerDay));
    // A fraction just below 1, such as 0.9999999999, rounds to 86400000 ms, which QTime rejects,
    // so it is held at the day's last millisecond.
    return QTime::fromMSecsSinceStartOfDay(ms >= 86400000 ? 86399999 : ms);
}

QDateTime toDateTime(TDateTime value)
{
    const QDate date = toDate(value);
    if (!date.isValid())
        return {};
    // Day numbers carry no time zone; UTC keeps times that fall into a
    // daylight-saving gap of the local zone valid.
    return QDateTime(date, toTime(value), Qt::UTC);
}

} // namespace DateTimeValue
