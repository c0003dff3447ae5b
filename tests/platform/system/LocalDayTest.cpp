/*
 * Checks that LocalDay gives the local calendar day of a UTC millisecond time while keeping its
 * last answer for up to a minute. A new day is returned as soon as local midnight passes or the
 * clock goes back. Once the minute is over, a zone change shows. The steps run in order against
 * one object under a fixed POSIX TZ rule, and the test's previous TZ is put back when it ends.
 */
#include <gtest/gtest.h>

#include "platform/system/LocalDay.h"

#include <QDateTime>
#include <QScopeGuard>

namespace {

qint64 utc(int y, int m, int d, int h, int n, int s = 0, int ms = 0)
{
    // Milliseconds since the epoch for a UTC wall-clock time.
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

// One LocalDay asked in turn, as a clock that runs on, goes back and changes its zone would ask it.
TEST(LocalDay, TheKeptDayEndsAtMidnightAndAfterAMinute)
{
    const QByteArray zone = qgetenv("TZ");
    // Runs on every exit from the test, also after a failed check, so later tests keep the TZ they
    // started with.
    const auto restore = qScopeGuard([&zone] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    });
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); // 1 hour ahead of UTC, 2 in summer
    // At one hour ahead, 22:59:59.999 UTC is 23:59:59.999 local and 23:00 UTC is midnight. In
    // summer time, two hours ahead, midnight falls at 22:00 UTC.
    const struct {
        const char* what;
        const char* zone;
        qint64 at;
        QDate day;
    } steps[] = {
        {"the last millisecond of a day", nullptr, utc(2024, 3, 30, 22, 59, 59, 999), QDate(2024, 3, 30)},
        {"the next day within the same minute", nullptr, utc(2024, 3, 30, 23, 0), QDate(2024, 3, 31)},
        {"the clock set back", nullptr, utc(2024, 3, 30, 22, 59, 30), QDate(2024, 3, 30)},
        {"the last millisecond of the day that summer time begins", nullptr,
         utc(2024, 3, 31, 21, 59, 59, 999), QDate(2024, 3, 31)},
        {"midnight in summer time", nullptr, utc(2024, 3, 31, 22, 0), QDate(2024, 4, 1)},
        {"another zone, within the kept minute", "UTC0", utc(2024, 3, 31, 22, 0, 30), QDate(2024, 4, 1)},
        {"another zone, after the minute", "UTC0", utc(2024, 3, 31, 22, 1, 1), QDate(2024, 3, 31)},
    };
    // One object across all steps, since each answer depends on what it kept from the step before.
    LocalDay day;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.zone)
            qputenv("TZ", step.zone);
        EXPECT_EQ(day.at(step.at), step.day);
    }
}

} // namespace
