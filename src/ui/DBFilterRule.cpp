/*
 * Turns the filter dialog's values into a list filter text and the list state that goes with it.
 * BuildFilter maps the "<alle>" item of category and place to empty text, converts the dates and
 * builds a title from them. It then folds each condition into the filter with AddFilterCondition,
 * always in the same order. storeListState copies the resulting state into a TQXZeitbuch.
 */
#include "ui/DBFilterRule.h"

#include "database/TQXZeitbuch.h"
#include "frame/GermanDateText.h"
#include "frame/QXText.h"
#include "platform/dataset/DialectFunctions.h"
#include "ui/ListFilterText.h"

namespace DBFilterRule {

namespace {

QString dayText(TDateTime day)
{
    return GermanDateText::format(QStringLiteral("d.m.yyyy"), day);
}

TDateTime dayValue(const QDate& date)
{
    // An invalid date becomes DateTimeValue::None, so a date field left empty leaves that end of
    // the range open.
    return date.isValid() ? DateTimeValue::fromDate(date) : DateTimeValue::None;
}

QString dateTitle(TDateTime start, TDateTime end)
{
    // Both days give "start - end", only a start day gives "ab " plus that day, only an end day
    // gives "bis " plus that day, and neither gives an empty title.
    if (start > 0 && end > 0)
        return dayText(start) + QStringLiteral(" - ") + dayText(end);
    if (start > 0)
        return QStringLiteral("ab ") + dayText(start);
    if (end > 0)
        return QStringLiteral("bis ") + dayText(end);
    return {};
}

QString weekdayCondition(const QString& choice)
{
    const QString dayOfWeek = QStringLiteral("(EXTRACT(DAYOFWEEK FROM StartDatum)");
    if (choice == QLatin1String("Mo-Fr"))
        return dayOfWeek + QStringLiteral(" BETWEEN 1 AND 5)");
    if (choice == QLatin1String("Sa-So"))
        return dayOfWeek + QStringLiteral(" BETWEEN 6 AND 7)");
    // A single day is found by its position in weekdayChoices: "Mo" at index 1 gives DAYOFWEEK=1
    // and "So" at index 7 gives 7. "<alle>" at index 0, empty text and unknown text give no
    // condition, so the list order must match the numbering used by the two ranges above.
    const int day = weekdayChoices().indexOf(choice);
    if (day >= 1 && day <= 7)
        return dayOfWeek + QLatin1Char('=') + QString::number(day) + QLatin1Char(')');
    return {};
}

QString prefixCondition(const QString& field, const QString& value)
{
    if (value.isEmpty())
        return {};
    // The appended '*' makes this a prefix match, so "Ber" matches every value that begins with
    // "Ber".
    return field + QLatin1Char('=') + ListFilterText::quoted(value + QLatin1Char('*'));
}

QString titleWordCondition(const QString& word)
{
    if (word.isEmpty())
        return {};
    // Lowered as LOWER(Ereignis) lowers the title; QString::toLower would make "İ" two characters.
    return QStringLiteral("(Pos (") + ListFilterText::quoted(dialectLower(word)) +
           QStringLiteral(" IN LOWER(Ereignis))>0)");
}

QString flagCondition(bool on, const QString& condition)
{
    return on ? condition : QString();
}

} // namespace

QString allItem()
{
    return QStringLiteral("<alle>");
}

QStringList weekdayChoices()
{
    return {allItem(),
            QStringLiteral("Mo"),
            QStringLiteral("Di"),
            QStringLiteral("Mi"),
            QStringLiteral("Do"),
            QStringLiteral("Fr"),
            QStringLiteral("Sa"),
            QStringLiteral("So"),
            QStringLiteral("Mo-Fr"),
            QStringLiteral("Sa-So")};
}

DBFilterResult BuildFilter(const DBFilterValues& values)
{
    DBFilterResult result;
    // The "<alle>" item becomes empty text here, and an empty category then produces no condition
    // in prefixCondition.
    result.kategorie = QXText::EmptyIfSame(allItem(), values.kategorie);
    result.ort = QXText::EmptyIfSame(allItem(), values.ort);
    result.startDatum = dayValue(values.startDatum);
    result.endDatum = dayValue(values.endDatum);
    result.title = dateTitle(result.startDatum, result.endDatum);

    // The order of this array is the order of the conditions in the filter text; each flag adds
    // its condition only when it is set.
    const QString conditions[] = {
        ListFilterText::periodFilterText(values.startDatum, values.endDatum),
        weekdayCondition(values.wochentag),
        prefixCondition(QStringLiteral("Kategorie"), result.kategorie),
        prefixCondition(QStringLiteral("Ort"), result.ort),
        titleWordCondition(values.ereignis),
        flagCondition(values.mark, ListFilterText::markFilterText()),
        flagCondition(values.internet, QStringLiteral("Internet=True")),
        flagCondition(values.schulnet, QStringLiteral("Schulnet=True")),
    };
    for (const QString& condition : conditions)
        result.filter = AddFilterCondition(result.filter, condition);
    return result;
}

// Only the list state is written; the filter text is left to the caller.
void storeListState(const DBFilterResult& result, TQXZeitbuch& state)
{
    state.FLKategorie = result.kategorie;
    state.FLOrt = result.ort;
    state.FLStartDatum = result.startDatum;
    state.FLEndDatum = result.endDatum;
    state.FLTitle = result.title;
}

} // namespace DBFilterRule
