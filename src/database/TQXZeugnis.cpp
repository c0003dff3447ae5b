/*
 * Creates the report card and grade-format globals and resets a card between pupils. A new or
 * cleared card takes the school year and half-year of today's date.
 */
#include "database/TQXZeugnis.h"

#include "database/TQXZeugnisnoten.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

TQXZeugnis* QXZeugnisObj = nullptr;
// Stays empty until the text-module collection assigns it.
std::function<QString(const QString&)> QXZeugnisTextModules;

namespace {

void setTermOfToday(TQXZeugnis& z)
{
    const TDateTime today = DateTimeValue::fromDate(Clock::today());
    // The school year is written with "/" between the two years.
    z.Schuljahr = Qxdate::SchoolYearStr(today, QStringLiteral("/"));
    z.Halbjahr = Qxdate::SchoolHalfYear(today);
}

} // namespace

TQXZeugnis::TQXZeugnis()
{
    setTermOfToday(*this);
}

void TQXZeugnis::Clear()
{
    // A fresh card brings today's term, the default values and the field defaults.
    TQXZeugnis cleared;
    // -1, not the constructor's 0, marks a cleared card's identifiers.
    cleared.ZID = -1;
    cleared.SID = -1;
    cleared.SNR = -1;
    cleared.SchuelerID = SchuelerID;
    cleared.Schulname1 = Schulname1;
    cleared.Schulname2 = Schulname2;
    cleared.Schulname3 = Schulname3;
    cleared.Bundesland = Bundesland;
    cleared.UnterschriftSTL = UnterschriftSTL;
    *this = cleared;
}

void QXZeugnisInitialization()
{
    // The grade format is created first; the finalisation frees the objects in the same order.
    if (!QXZeugnisnotenObj)
        QXZeugnisnotenObj = new TQXZeugnisnoten;
    if (!QXZeugnisObj)
        QXZeugnisObj = new TQXZeugnis;
}

void QXZeugnisFinalization()
{
    delete QXZeugnisnotenObj;
    QXZeugnisnotenObj = nullptr;
    delete QXZeugnisObj;
    QXZeugnisObj = nullptr;
}
