#pragma once

#include "reports/PrintFilter.h"

class Query;

// The report query on the data module's print query QYPrint.
namespace PrintQuery {

// The grouping of a report; the events keep their time order inside a group.
enum class Order { Datum, Kategorie, Ort };

// Closes query, writes the statement and sets its parameters. withFilters adds the category,
// place, mark and homepage conditions of filter; SortNewFirst turns the time order only.
// Every value travels as a parameter.
void build(Query& query, const PrintFilter& filter, bool withFilters, Order order);

// build, then opens query forward-only for a report, which reads it once from start to end:
// only the current row is held however many events it lists. The first row is read here, so
// isEmpty() tells at once whether anything was found. Throws EngineError.
void openForReport(Query& query, const PrintFilter& filter, bool withFilters, Order order);

} // namespace PrintQuery
