#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/system/TDateTime.h"

// Dates as text with the program's fixed German settings, whatever the machine's locale:
// separators "." and ":", short date "dd.mm.yyyy", long date "dddd, d. mmmm yyyy",
// weekday names "Mo".."So" / "Montag".."Sonntag", month names "Jan".."Dez" / "Januar".."Dezember".
namespace GermanDateText {

// dayOfWeek as QDate counts it: Monday 1 .. Sunday 7; month 1 .. 12. Out of range gives "".
QString shortDayName(int dayOfWeek);
QString longDayName(int dayOfWeek);
QString shortMonthName(int month);
QString longMonthName(int month);

// Format codes (letters in either case): d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes
// right after an hour), yy yyyy (three or more y give four digits), h hh, n nn, s ss, z zzz,
// t tt, c, "/" and ":" as separators, '...' and "..." literal; any other character is copied.
// The value 0 formats as 30.12.1899 00:00; callers that mean "no date" check for it first.
QString format(const QString& fmt, TDateTime value);

// "d.m.yyyy", "d.m.yy" (two-digit years within 50 years before today and 49 after),
// "d.m" (the current year); surrounding blanks allowed. Invalid QDate on failure.
QDate parseDate(const QString& text);

// A date, a date and a time "h:n[:s[,zzz]]" separated by blanks, or a time alone (on 30.12.1899).
// Invalid QDateTime on failure.
QDateTime parseDateTime(const QString& text);

} // namespace GermanDateText
