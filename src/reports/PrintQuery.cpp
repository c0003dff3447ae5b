/*
 * Writes and opens the event query that every report reads. build composes the statement line by
 * line: the fixed columns, the day range, the optional conditions, then the order. Only afterwards
 * does it set the parameters, using the same flags, so each named parameter exists in the text
 * before paramByName looks it up. openForReport adds forward-only reading and opens the query.
 */
#include "reports/PrintQuery.h"

#include "platform/dataset/Query.h"

namespace PrintQuery {

namespace {

QString orderLine(Order order, bool newestFirst)
{
    QString line = QStringLiteral("ORDER BY ");
    // For example, Order::Ort with newest first gives "ORDER BY Ort,TStart DESC"; DESC applies
    // only to TStart, so the groups stay in ascending order.
    if (order == Order::Kategorie)
        line += QStringLiteral("Kategorie,");
    else if (order == Order::Ort)
        line += QStringLiteral("Ort,");
    line += QStringLiteral("TStart");
    if (newestFirst)
        line += QStringLiteral(" DESC");
    return line;
}

} // namespace

void build(Query& query, const PrintFilter& filter, bool withFilters, Order order)
{
    // Closed and cleared first, so no line of a previous report's statement remains.
    query.close();
    query.clearSql();
    query.addSql(QStringLiteral("SELECT Extract(Year FROM TStart) As Jahr, TStart, TEnde, StartDatum, "
                                "Startzeit, Enddatum, Endzeit, Ereignis, Text, Bemerkung, Ort, Kategorie"));
    query.addSql(QStringLiteral("FROM zeitbuch"));
    // Up to the start of the day after EDatum, so every event of the last day is inside.
    query.addSql(QStringLiteral("WHERE TStart >= :ADatum AND TStart < :EDatum"));
    // Each flag decides both the condition line and its parameter below; a condition without its
    // parameter would leave paramByName nothing to find.
    const bool kategorie = withFilters && !filter.Kategorie.isEmpty();
    const bool ort = withFilters && !filter.Ort.isEmpty();
    const bool mark = withFilters && filter.Mark;
    const bool internet = withFilters && filter.Internet;
    if (kategorie)
        query.addSql(QStringLiteral("AND (Kategorie=:Kategorie)"));
    if (ort)
        query.addSql(QStringLiteral("AND (Ort=:Ort)"));
    if (mark)
        query.addSql(QStringLiteral("AND (M=:Mark)"));
    if (internet)
        query.addSql(QStringLiteral("AND (Internet=:Internet)"));
    query.addSql(orderLine(order, filter.SortNewFirst));

    query.paramByName(QStringLiteral("ADatum")).setAsDate(DateTimeValue::dateOf(filter.ADatum));
    // dateOf drops the time, so an end bound stored with a time of day still includes its whole
    // day.
    query.paramByName(QStringLiteral("EDatum")).setAsDate(DateTimeValue::dateOf(filter.EDatum) + 1);
    if (kategorie)
        query.paramByName(QStringLiteral("Kategorie")).setAsString(filter.Kategorie);
    if (ort)
        query.paramByName(QStringLiteral("Ort")).setAsString(filter.Ort);
    if (mark)
        query.paramByName(QStringLiteral("Mark")).setAsBoolean(true);
    if (internet)
        query.paramByName(QStringLiteral("Internet")).setAsBoolean(true);
}

void openForReport(Query& query, const PrintFilter& filter, bool withFilters, Order order)
{
    build(query, filter, withFilters, order);
    query.setForwardOnly(true);
    query.open();
}

} // namespace PrintQuery
