#include "platform/system/Clock.h"

#include "platform/system/LocalDay.h"

namespace {
QDateTime& fixedNow()
{
    static QDateTime value;
    return value;
}
} // namespace

QDateTime Clock::now()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    if (fixedNow().isValid())
        return fixedNow().date();
    // Asked once for each event of a long import: the day is kept, not read from the zone each time.
    thread_local LocalDay day;
    return day.at(QDateTime::currentMSecsSinceEpoch());
}

void Clock::setFixed(const QDateTime& value)
{
    fixedNow() = value;
}

void Clock::reset()
{
    fixedNow() = QDateTime();
}
