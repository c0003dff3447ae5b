#pragma once

#include <QDate>

#include "database/ListPeriod.h"
#include "platform/system/TDateTime.h"

class TQXZeitbuch;

// The date ranges the print selection starts from and offers, as whole days; 0 = no date.
// Those that need the event table ask the data module; its errors pass on.
namespace PrintRanges {

struct Range {
    TDateTime from = 0;
    TDateTime to = 0;
};

// The earliest and the latest start date of the event table; 0 each when it is empty.
Range table();

// The preset's period that contains today, by the same rules as the list's period buttons;
// Alle: the table's range.
Range preset(Period period, const QDate& today);

// 1 January 1900 up to the end of today's school year or the last event, whichever is later.
Range wide(const QDate& today);

// The period the main list shows; a bound that is 0 there comes from the table.
Range listOrTable(const TQXZeitbuch& state);

} // namespace PrintRanges
