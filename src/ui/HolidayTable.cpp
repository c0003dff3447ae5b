/*
 * Builds the holiday overview for one year from a fixed table. Each entry is either a fixed month
 * and day, or a Qxdate rule for the year plus an offset in days. rows turns every entry into its
 * weekday, day and name, in table order.
 */
#include "ui/HolidayTable.h"

#include "frame/GermanDateText.h"
#include "frame/Qxdate.h"

#include <QDate>

namespace HolidayTable {

namespace {

using Rule = TDateTime (*)(int);

struct Entry {
    const char* name;
    int month = 0; // a fixed day: month and day; a movable one: its rule plus days
    int day = 0;
    Rule rule = nullptr;
    int plusDays = 0;
};

// The table's order is the order of the rows. Entries with a rule leave month and day at 0; for
// example, "3. Advent" is FirstAdvent plus 14 days.
const Entry kEntries[] = {
    {"Neujahr", 1, 1},
    {"Hl. 3 Könige", 1, 6},
    {"Rosenmontag", 0, 0, &Qxdate::CarnivalMonday},
    {"Fastnacht", 0, 0, &Qxdate::CarnivalMonday, 1},
    {"Aschermittwoch", 0, 0, &Qxdate::CarnivalMonday, 2},
    {"Karfreitag", 0, 0, &Qxdate::GoodFriday},
    {"Ostersonntag", 0, 0, &Qxdate::EasterSunday},
    {"Christi Himmelfahrt", 0, 0, &Qxdate::AscensionDay},
    {"Pfingstsonntag", 0, 0, &Qxdate::WhitSunday},
    {"Tag der dt. Einheit", 10, 3},
    {"Fronleichnam", 0, 0, &Qxdate::CorpusChristi},
    {"Muttertag", 0, 0, &Qxdate::MothersDay},
    {"Erntedanktag", 0, 0, &Qxdate::HarvestFestival},
    {"Reformationstag", 10, 31},
    {"Allerheiligen", 0, 0, &Qxdate::AllSaintsDay},
    {"Volkstrauertag", 0, 0, &Qxdate::NationalMourningDay},
    {"Buß- und Bettag", 0, 0, &Qxdate::DayOfPrayerAndRepentance},
    {"Totensonntag", 0, 0, &Qxdate::SundayOfTheDead},
    {"Nikolaus", 12, 6},
    {"1. Advent", 0, 0, &Qxdate::FirstAdvent},
    {"2. Advent", 0, 0, &Qxdate::FirstAdvent, 7},
    {"3. Advent", 0, 0, &Qxdate::FirstAdvent, 14},
    {"4. Advent", 0, 0, &Qxdate::FirstAdvent, 21},
    {"Heiligabend", 12, 24},
    {"1. Weihnachtstag", 12, 25},
    {"2. Weihnachtstag", 12, 26},
    {"Silvester", 12, 31},
};

QDate dateOf(const Entry& entry, int year)
{
    // Without a rule, the fixed day of the given year is used, for example Nikolaus as QDate(year,
    // 12, 6).
    if (!entry.rule)
        return QDate(year, entry.month, entry.day);
    // A rule gives the base day, such as Carnival Monday, and plusDays moves it forward:
    // Aschermittwoch is that Monday plus 2 days.
    return DateTimeValue::toDate(entry.rule(year)).addDays(entry.plusDays);
}

} // namespace

QList<Row> rows(int year)
{
    QList<Row> result;
    // The range is checked first, so neither a date nor a rule is ever computed for a year outside
    // it.
    if (year < FirstYear || year > LastYear)
        return result;
    for (const Entry& entry : kEntries) {
        const QDate date = dateOf(entry, year);
        // Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday. The names are read as UTF-8
        // because they contain umlauts.
        result.append({GermanDateText::shortDayName(date.dayOfWeek()), date.toString(QStringLiteral("dd.MM.")),
                       QString::fromUtf8(entry.name)});
    }
    return result;
}

} // namespace HolidayTable
