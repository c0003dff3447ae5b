/*
 * Runs the statement prefixed with EXPLAIN QUERY PLAN with its values bound, and folds the detail
 * text of every plan row into four flags. Each flag stays set once any row shows it.
 */
#include "platform/dataset/QueryPlan.h"

#include "platform/dataset/Statement.h"

QueryPlan QueryPlan::of(Connection& connection, const QString& sql, const QVariantList& params)
{
    Statement explain(connection, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    explain.bindAll(params);
    QueryPlan plan;
    while (explain.step()) {
        const QString step = explain.column(3).toString();
        const bool search = step.startsWith(QLatin1String("SEARCH"));
        plan.searches = plan.searches || search;
        plan.searchesIndex = plan.searchesIndex || (search && step.contains(QLatin1String("INDEX")));
        // A SCAN of a constant row reads no table, so it is not counted as a scan.
        plan.scans = plan.scans || (step.startsWith(QLatin1String("SCAN")) &&
                                    !step.contains(QLatin1String("CONSTANT ROW")));
        plan.sorts = plan.sorts || step.contains(QLatin1String("TEMP B-TREE"));
    }
    return plan;
}
