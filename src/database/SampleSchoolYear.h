#pragma once

#include "platform/system/TDateTime.h"

#include <QDate>
#include <QString>

// The sample database follows the calendar: when it is unpacked, its events move by whole
// years into the school year (1 August - 31 July) that holds today, so that the period
// buttons show them.
namespace SampleSchoolYear {

// Whole years from the school year that holds firstEvent to the one that holds today.
int yearsToToday(const QDate& firstEvent, const QDate& today);

// The value moved by whole years with its time of day; a 29 February becomes 28 February in
// a year without one, so the event stays in its month. No value stays no value.
TDateTime moved(TDateTime value, int years);

// Moves every event of the event table in folder (start and end date, TStart, TEnde and the
// alarm) so that the school year of the earliest start holds today, in one transaction. The
// IDs, and with them the attached documents, stay. Engine errors pass to the caller.
void moveToToday(const QString& folder, const QDate& today);

} // namespace SampleSchoolYear
