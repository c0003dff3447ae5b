#pragma once

#include <QDate>
#include <QString>

#include "platform/system/TDateTime.h"

// The program's date rules. A date is a TDateTime; 0 means "no date" and functions that cannot
// build a date answer 0 or an empty text. Dates are built only in the years 1 to 9999.
// School year: 1 August to 31 July; half-years 1 August - 31 January and 1 February - 31 July;
// weeks run Monday to Sunday.
namespace Qxdate {

// Module state, shared by every caller in the run.
void initialize(); // last entered date := today, DefaultDateFormat := "dd.mm.yyyy"
void finalize();   // clears DefaultDateFormat
void InitDates();  // kept for the data module's start-up; does nothing

QString DefaultDateFormat();
void setDefaultDateFormat(const QString& format);

// The day the shorthand entry starts from; today until a parse succeeds.
QDate lastEnteredDate();
void setLastEnteredDate(const QDate& date);

// Text and parsing (fixed German formats, see GermanDateText).
bool IsDateTimeStr(const QString& s);
QString FormatDateStr(TDateTime date, const QString& fmt = QString());
TDateTime StrToDateDef0(const QString& s);
TDateTime ParseDateInput(const QString& s);

// Ages in completed calendar years.
QString YearsBetweenStr(TDateTime toDate, TDateTime fromDate);
QString AgeInYearStr(int year, TDateTime date);
QString DatePlusYearsStr(int years, TDateTime date);

// Bounds. The week bounds keep the time of day of their argument, the others give whole days.
TDateTime WeekStartDate(TDateTime date);
TDateTime WeekEndDate(TDateTime date);
TDateTime MonthStartDate(TDateTime date);
TDateTime MonthEndDate(TDateTime date);
TDateTime SchoolYearStart(TDateTime date);
TDateTime SchoolYearEnd(TDateTime date);
TDateTime HalfYearStart(TDateTime date);
TDateTime HalfYearEnd(TDateTime date);

QString SchoolYearStr(TDateTime date, const QString& sep);
int SchoolHalfYear(TDateTime date);
int WeekOfYear(TDateTime date);

// Feast days of a year (1 to 9999; 0 outside).
TDateTime EasterSunday(int year);
TDateTime GoodFriday(int year);
TDateTime CarnivalMonday(int year);
TDateTime AscensionDay(int year);
TDateTime WhitSunday(int year);
TDateTime CorpusChristi(int year);
TDateTime MothersDay(int year);
TDateTime HarvestFestival(int year);
TDateTime AllSaintsDay(int year);
TDateTime NationalMourningDay(int year);
TDateTime DayOfPrayerAndRepentance(int year);
TDateTime SundayOfTheDead(int year);
TDateTime FirstAdvent(int year);
int ChristmasWeekday(int year); // Monday 1 .. Sunday 7

} // namespace Qxdate
