#pragma once

#include <QList>
#include <QString>

// The 27 rows of the holiday overview for one year, always in the same order: the fixed and
// movable public holidays and feast and remembrance days.
namespace HolidayTable {

constexpr int FirstYear = 1910;
constexpr int LastYear = 2100;

struct Row {
    QString weekday; // "Mo".."So"
    QString date;    // "dd.mm."
    QString name;
};

// Years outside FirstYear..LastYear give no rows.
QList<Row> rows(int year);

} // namespace HolidayTable
