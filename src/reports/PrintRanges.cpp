/*
 * Computes the selection ranges from today's date, the main list's period, and the event table's
 * earliest and latest start dates. Missing dates become DateTimeValue::None, and read errors of
 * the data module pass on to the caller.
 */
#include "reports/PrintRanges.h"

#include "database/TQXZeitbuch.h"
#include "database/TdmData.h"
#include "frame/Qxdate.h"

#include <algorithm>

namespace PrintRanges {

namespace {

TDateTime dayValue(const QDate& date)
{
    return date.isValid() ? DateTimeValue::fromDate(date) : DateTimeValue::None;
}

TDateTime firstOrLast(const char* minMax)
{
    // Without a data module, both bounds become None.
    return dmData ? dmData->GetMINMAXdatum(QLatin1String(minMax)) : DateTimeValue::None;
}

} // namespace

Range table()
{
    return {firstOrLast("MIN"), firstOrLast("MAX")};
}

Range preset(Period period, const QDate& today)
{
    if (period == Period::Alle)
        return table();
    const PeriodRange range = periodRange(period, today);
    return {dayValue(range.from), dayValue(range.to)};
}

Range wide(const QDate& today)
{
    const TDateTime schoolYearEnd = Qxdate::SchoolYearEnd(dayValue(today));
    // dateOf drops the time of the last event, so the later of the two whole days ends the range.
    return {dayValue(QDate(1900, 1, 1)), std::max(schoolYearEnd, DateTimeValue::dateOf(firstOrLast("MAX")))};
}

Range listOrTable(const TQXZeitbuch& state)
{
    Range range;
    // Each bound falls back to the table on its own, so a list with only a start date still gets
    // the table's last day as its end.
    range.from = state.FLStartDatum != 0 ? state.FLStartDatum : firstOrLast("MIN");
    range.to = state.FLEndDatum != 0 ? state.FLEndDatum : firstOrLast("MAX");
    return range;
}

} // namespace PrintRanges
