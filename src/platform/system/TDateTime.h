#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Days since 30.12.1899 with the time of day as fraction; 0 means "no value".
using TDateTime = double;

namespace DateTimeValue {

constexpr TDateTime None = 0.0;

bool isNone(TDateTime value);

TDateTime fromDate(const QDate& date);
TDateTime fromTime(const QTime& time);
TDateTime fromDateTime(const QDateTime& dateTime);

// An invalid QDate/QTime/QDateTime stands for "no value".
QDate toDate(TDateTime value);
QTime toTime(TDateTime value);
QDateTime toDateTime(TDateTime value);

// Whole days only, as Trunc does.
TDateTime dateOf(TDateTime value);
// The time of day: the absolute fraction, also before the epoch.
TDateTime timeOf(TDateTime value);
// The day of date with the time of day of time. Before the epoch the day is
// negative and the time still counts forward from midnight, so 29.12.1899 06:00
// is -1.25: a plain sum would give 29.12.1899 18:00.
TDateTime combine(TDateTime date, TDateTime time);

} // namespace DateTimeValue
