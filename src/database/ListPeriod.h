#pragma once

#include <QDate>
#include <QString>

// The periods the main list can show, and the calendar year that the range dialogs offer besides.
enum class Period { Alle, Heute, Woche, Monat, Quartal, Halbjahr, Schuljahr, Jahr };

// Whole days from the first to the last; both invalid for all events.
struct PeriodRange {
    QDate from;
    QDate to;
    QString title; // the list title of the period; empty for Jahr, which no button shows
};

// The period that contains today. Woche: Monday to Sunday; Quartal: the calendar quarter;
// Halbjahr and Schuljahr: the school's (1 August - 31 January, 1 February - 31 July).
PeriodRange periodRange(Period period, const QDate& today);
