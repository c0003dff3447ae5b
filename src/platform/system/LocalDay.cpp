#include "platform/system/LocalDay.h"

#include <QDateTime>

#include <algorithm>

QDate LocalDay::at(qint64 msecsSinceEpoch)
{
    if (msecsSinceEpoch >= from_ && msecsSinceEpoch < until_)
        return day_;
    day_ = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime).date();
    from_ = msecsSinceEpoch;
    // A zone whose clocks skip midnight starts the next day later: startOfDay knows.
    until_ =
        std::min(msecsSinceEpoch + KeptMs, day_.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch());
    return day_;
}
