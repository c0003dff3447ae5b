/*
 * Checks what PrintQuery::build writes into the print query: the exact SQL lines, the named
 * parameters with their values, and the event titles the query returns once opened. Each case
 * compares sql() against the fixed SELECT, FROM and WHERE lines, followed by the case's condition
 * lines and its ORDER BY line, and build must leave the query closed. Further tests check the
 * result columns and that groups sort in German alphabetical order.
 */
#include "PrintFixture.h"

#include "reports/PrintQuery.h"

namespace {

using Order = PrintQuery::Order;

const QString SelectLine = QStringLiteral(
    "SELECT Extract(Year FROM TStart) As Jahr, TStart, TEnde, StartDatum, Startzeit, Enddatum, Endzeit, "
    "Ereignis, Text, Bemerkung, Ort, Kategorie");
const QString FromLine = QStringLiteral("FROM zeitbuch");
// The range is half-open: from the start of ADatum up to, but not including, EDatum.
const QString WhereLine = QStringLiteral("WHERE TStart >= :ADatum AND TStart < :EDatum");

// Lists each parameter as name=value, in the query's parameter order.
QStringList paramsOf(Query& query)
{
    QStringList params;
    for (const QueryParam& p : query.params())
        params.append(p.name() + QLatin1Char('=') + p.sqlValue().toString());
    return params;
}

using PrintQueryTable = PrintFixture;

TEST_F(PrintQueryTable, LinesParametersAndRowsOfEachReportAndFilter)
{
    struct Case {
        const char* what;
        PrintFilter filter;
        bool withFilters;
        Order order;
        QStringList extraLines; // between the WHERE line and the order line
        QString orderLine;
        QStringList params;
        QStringList rows;
    };
    const TDateTime march1 = day(2024, 3, 1);
    const TDateTime march31 = day(2024, 3, 31);
    // The end parameter is the day after the end date, so for 31 March it is 2024-04-01: the 23:30
    // event on 31 March is inside, while Osterfeier at midnight on 1 April is outside.
    const QStringList march = {"ADatum=2024-03-01", "EDatum=2024-04-01"};
    // The fractional parts +0.75 and +0.25 are times of day that build drops. Start after end is
    // passed through and simply finds nothing, and a quoted category is bound as a parameter
    // value, so no row matches. Without filters the grouped lists ignore every condition.
    const QList<Case> cases = {
        {"no condition: the whole first and last day, nothing of the days around",
         {.ADatum = march1, .EDatum = march31},
         true,
         Order::Datum,
         {},
         "ORDER BY TStart",
         march,
         {"Sportfest", "Konzert", "Lesung", "Nachtwanderung"}},
        {"newest first",
         {.ADatum = march1, .EDatum = march31, .SortNewFirst = true},
         true,
         Order::Datum,
         {},
         "ORDER BY TStart DESC",
         march,
         {"Nachtwanderung", "Lesung", "Konzert", "Sportfest"}},
        {"time of day in the bounds is ignored",
         {.ADatum = march1 + 0.75, .EDatum = march31 + 0.25},
         true,
         Order::Datum,
         {},
         "ORDER BY TStart",
         march,
         {"Sportfest", "Konzert", "Lesung", "Nachtwanderung"}},
        {"category",
         {.ADatum = march1, .EDatum = march31, .Kategorie = "Fest"},
         true,
         Order::Datum,
         {"AND (Kategorie=:Kategorie)"},
         "ORDER BY TStart",
         march + QStringList{"Kategorie=Fest"},
         {"Konzert", "Lesung"}},
        {"place",
         {.ADatum = march1, .EDatum = march31, .Ort = "Aula"},
         true,
         Order::Datum,
         {"AND (Ort=:Ort)"},
         "ORDER BY TStart",
         march + QStringList{"Ort=Aula"},
         {"Konzert"}},
        {"marked",
         {.ADatum = march1, .EDatum = march31, .Mark = true},
         true,
         Order::Datum,
         {"AND (M=:Mark)"},
         "ORDER BY TStart",
         march + QStringList{"Mark=1"},
         {"Konzert", "Nachtwanderung"}},
        {"homepage",
         {.ADatum = march1, .EDatum = march31, .Internet = true},
         true,
         Order::Datum,
         {"AND (Internet=:Internet)"},
         "ORDER BY TStart",
         march + QStringList{"Internet=1"},
         {"Sportfest", "Konzert", "Nachtwanderung"}},
        {"all four conditions in their order",
         {.ADatum = march1, .EDatum = march31, .Kategorie = "Fest", .Ort = "Aula", .Mark = true, .Internet = true},
         true,
         Order::Datum,
         {"AND (Kategorie=:Kategorie)", "AND (Ort=:Ort)", "AND (M=:Mark)", "AND (Internet=:Internet)"},
         "ORDER BY TStart",
         march + QStringList{"Kategorie=Fest", "Ort=Aula", "Mark=1", "Internet=1"},
         {"Konzert"}},
        {"a quote in a category is data",
         {.ADatum = march1, .EDatum = march31, .Kategorie = "Fest' OR 'a'='a"},
         true,
         Order::Datum,
         {"AND (Kategorie=:Kategorie)"},
         "ORDER BY TStart",
         march + QStringList{"Kategorie=Fest' OR 'a'='a"},
         {}},
        {"grouped lists take no conditions",
         {.ADatum = march1, .EDatum = march31, .Kategorie = "Fest", .Ort = "Aula", .Mark = true, .Internet = true},
         false,
         Order::Kategorie,
         {},
         "ORDER BY Kategorie,TStart",
         march,
         {"Nachtwanderung", "Konzert", "Lesung", "Sportfest"}},
        {"by category, newest first inside each",
         {.ADatum = march1, .EDatum = march31, .SortNewFirst = true},
         false,
         Order::Kategorie,
         {},
         "ORDER BY Kategorie,TStart DESC",
         march,
         {"Nachtwanderung", "Lesung", "Konzert", "Sportfest"}},
        {"by place, no place first",
         {.ADatum = march1, .EDatum = march31},
         false,
         Order::Ort,
         {},
         "ORDER BY Ort,TStart",
         march,
         {"Nachtwanderung", "Konzert", "Lesung", "Sportfest"}},
        {"start after end",
         {.ADatum = march31, .EDatum = march1},
         true,
         Order::Datum,
         {},
         "ORDER BY TStart",
         {"ADatum=2024-03-31", "EDatum=2024-03-02"},
         {}},
        {"one day",
         {.ADatum = march31, .EDatum = march31},
         true,
         Order::Datum,
         {},
         "ORDER BY TStart",
         {"ADatum=2024-03-31", "EDatum=2024-04-01"},
         {"Nachtwanderung"}},
    };
    Query& query = dmData->QYPrint;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Build is applied to the same query each time, so every case must fully replace the
        // previous SQL and parameters.
        PrintQuery::build(query, c.filter, c.withFilters, c.order);
        // Build leaves the query closed; the test opens it itself.
        EXPECT_FALSE(query.isActive());
        EXPECT_EQ(query.sql(), QStringList({SelectLine, FromLine, WhereLine}) + c.extraLines + QStringList{c.orderLine});
        EXPECT_EQ(paramsOf(query), c.params);
        query.open();
        EXPECT_EQ(printedTitles(), c.rows);
    }
}

TEST_F(PrintQueryTable, RowsCarryTheYearAndTheReportColumns)
{
    // The one-day range on 12 March holds only Konzert, and its Jahr column is extracted from
    // TStart as 2024.
    PrintQuery::build(dmData->QYPrint, {.ADatum = day(2024, 3, 12), .EDatum = day(2024, 3, 12)}, true, Order::Datum);
    dmData->QYPrint.open();
    ASSERT_EQ(dmData->QYPrint.recordCount(), 1);
    EXPECT_EQ(dmData->QYPrint.fieldByName(QStringLiteral("Jahr")).asInteger(), 2024);
    QStringList names;
    for (const Field* field : dmData->QYPrint.fields())
        names.append(field->name());
    EXPECT_EQ(names, QStringList({"Jahr", "TStart", "TEnde", "Startdatum", "Startzeit", "Enddatum", "Endzeit",
                                  "Ereignis", "Text", "Bemerkung", "Ort", "Kategorie"}));
}

// Groups follow German order: case and umlauts do not split the alphabet.
TEST_F(PrintQueryTable, GroupsInGermanOrder)
{
    // The database is closed to add events and then opened again.
    dmData->DBClose();
    const QDateTime start(QDate(2023, 5, 2), QTime(9, 0));
    // Four events a minute apart, each with the same value as category and place, so one check
    // covers both orders.
    addEvents(QStringLiteral("Schule"), {{"Z", start, "Zoo", "Zoo"},
                                         {"Ä", start.addSecs(60), "Ärger", "Ärger"},
                                         {"a", start.addSecs(120), "apfel", "apfel"},
                                         {"A", start.addSecs(180), "Apfel", "Apfel"}});
    ASSERT_TRUE(open(QStringLiteral("Schule")));
    for (const Order order : {Order::Kategorie, Order::Ort}) {
        PrintQuery::build(dmData->QYPrint, {.ADatum = day(2023, 5, 2), .EDatum = day(2023, 5, 2)}, false, order);
        dmData->QYPrint.open();
        // Lower case comes before upper case of the same letter and Ä sorts with A, so "Z" comes
        // last instead of before "a".
        EXPECT_EQ(printedTitles(), QStringList({"a", "A", "Ä", "Z"}));
    }
}

} // namespace
