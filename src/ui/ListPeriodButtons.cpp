/*
 * Turns a period button into list state. setListPeriod stores the bounds and title of periodRange
 * in the list state and returns the matching filter text from ListFilterText. periodButtons lists
 * each button with its name, caption, hint and period.
 */
#include "ui/ListPeriodButtons.h"

#include "database/TQXZeitbuch.h"
#include "platform/system/TDateTime.h"
#include "ui/ListFilterText.h"

namespace {

TDateTime dayValue(const QDate& date)
{
    // An open bound, given as an invalid date, is stored as DateTimeValue::None, not as a date.
    return date.isValid() ? DateTimeValue::fromDate(date) : DateTimeValue::None;
}

} // namespace

QString setListPeriod(TQXZeitbuch& state, Period period, const QDate& today)
{
    // periodRange works out the dates relative to today, so the same button gives other bounds on
    // another day.
    const PeriodRange range = periodRange(period, today);
    state.FLStartDatum = dayValue(range.from);
    state.FLEndDatum = dayValue(range.to);
    state.FLTitle = range.title;
    // The same bounds make the filter, and an open bound in either place leaves that side
    // unrestricted.
    return ListFilterText::periodFilterText(range.from, range.to);
}

QList<PeriodButton> periodButtons()
{
    // The order of this list is the order of the buttons from top to bottom.
    return {
        {QStringLiteral("btAlle"), QStringLiteral("Alle"), QStringLiteral("alle Einträge anzeigen"),
         Period::Alle},
        {QStringLiteral("btHeute"), QStringLiteral("Heute"), QStringLiteral("Einträge von heute anzeigen"),
         Period::Heute},
        {QStringLiteral("btWoche"), QStringLiteral(" Woche"),
         QStringLiteral("Einträge der aktuelle Woche anzeigen"), Period::Woche},
        {QStringLiteral("btMonat"), QStringLiteral("Monat"),
         QStringLiteral("Einträge des aktuellen Monats anzeigen"), Period::Monat},
        {QStringLiteral("btQuartal"), QStringLiteral("Quartal"),
         QStringLiteral("Einträge des aktuellen Quartals anzeigen"), Period::Quartal},
        {QStringLiteral("btHalbjahr"), QStringLiteral("Halbjahr"),
         QStringLiteral("Einträge des aktuellen Halbjahrs anzeigen"), Period::Halbjahr},
        {QStringLiteral("btSchuljahr"), QStringLiteral("Schuljahr"),
         QStringLiteral("Einträge des aktuellen Schuljahrs anzeigen"), Period::Schuljahr},
    };
}
