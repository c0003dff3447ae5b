/*
 * Turns a period and today's date into a range of whole days and a list title. Week, month,
 * half-year and school-year bounds come from Qxdate working on day values and are converted back
 * to QDate, while quarter and calendar year are computed directly on QDate. Titles are built with
 * GermanDateText formats from these dates.
 */
#include "database/ListPeriod.h"

#include "frame/GermanDateText.h"
#include "frame/Qxdate.h"
#include "platform/system/TDateTime.h"

namespace {

TDateTime dayValue(const QDate& date)
{
    // An invalid date becomes DateTimeValue::None.
    return date.isValid() ? DateTimeValue::fromDate(date) : DateTimeValue::None;
}

QDate dayOf(TDateTime value)
{
    // Zero and negative values give an invalid date, so a day before 30.12.1899 is not kept.
    return value > 0 ? DateTimeValue::toDate(value) : QDate();
}

QString text(const QString& format, const QDate& date)
{
    return GermanDateText::format(format, dayValue(date));
}

// "(d.m.yyyy-d.m.yyyy)"
QString span(const PeriodRange& range)
{
    return QLatin1Char('(') + text(QStringLiteral("d.m.yyyy"), range.from) + QLatin1Char('-') +
           text(QStringLiteral("d.m.yyyy"), range.to) + QLatin1Char(')');
}

QDate quarterStart(const QDate& today)
{
    // Rounds the month down to its quarter's first: May (5) gives (4/3)*3+1 = 4, April.
    return QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
}

void setDays(PeriodRange& range, TDateTime from, TDateTime to)
{
    range.from = dayOf(from);
    range.to = dayOf(to);
}

} // namespace

PeriodRange periodRange(Period period, const QDate& today)
{
    const TDateTime now = dayValue(today);
    // Computed for every period, though only Halbjahr and Schuljahr put it in their titles.
    const QString schoolYear = Qxdate::SchoolYearStr(now, QStringLiteral("/"));
    PeriodRange range;
    switch (period) {
    case Period::Alle:
        range.title = QStringLiteral("Alle Einträge");
        break;
    case Period::Heute:
        range.from = range.to = today;
        // The spaces after the label separate it from the dates in the title.
        range.title = QStringLiteral("Heute    ") + text(QStringLiteral("dddd d.m.yyyy"), today);
        break;
    case Period::Woche:
        setDays(range, Qxdate::WeekStartDate(now), Qxdate::WeekEndDate(now));
        range.title = QStringLiteral("Woche    ") + text(QStringLiteral("d.m."), range.from) +
                      QStringLiteral(" - ") + text(QStringLiteral("d.m.yyyy"), range.to);
        break;
    case Period::Monat:
        setDays(range, Qxdate::MonthStartDate(now), Qxdate::MonthEndDate(now));
        range.title = text(QStringLiteral("mmmm"), today) + QStringLiteral("  ") +
                      text(QStringLiteral("d.m."), range.from) + QStringLiteral(" - ") +
                      text(QStringLiteral("d.m.yyyy"), range.to);
        break;
    case Period::Quartal:
        range.from = quarterStart(today);
        // Three months on, less one day: a quarter from 1.4. ends on 30.6.
        range.to = range.from.addMonths(3).addDays(-1);
        range.title = QStringLiteral("Quartal  ") + span(range);
        break;
    case Period::Halbjahr:
        setDays(range, Qxdate::HalfYearStart(now), Qxdate::HalfYearEnd(now));
        range.title = QString::number(Qxdate::SchoolHalfYear(now)) + QStringLiteral(". Halbjahr  ") +
                      schoolYear + QStringLiteral("    ") + span(range);
        break;
    case Period::Schuljahr:
        setDays(range, Qxdate::SchoolYearStart(now), Qxdate::SchoolYearEnd(now));
        range.title = QStringLiteral("Schuljahr  ") + schoolYear + QStringLiteral("    ") + span(range);
        break;
    case Period::Jahr:
        range.from = QDate(today.year(), 1, 1);
        range.to = QDate(today.year(), 12, 31);
        // Jahr sets no title, leaving it empty.
        break;
    }
    return range;
}
