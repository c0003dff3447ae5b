#pragma once

#include <QString>
#include <QVariantList>

class Connection;

// What SQLite means to do for a statement, as EXPLAIN QUERY PLAN tells it.
struct QueryPlan {
    bool searches = false;      // seeks rows by a condition, in the table or an index
    bool searchesIndex = false; // seeks rows in an index
    bool scans = false;         // reads a table or an index whole
    bool sorts = false;         // sorts rows in a temporary b-tree

    // The plan of the statement with the parameters bound (the others are NULL).
    static QueryPlan of(Connection& connection, const QString& sql, const QVariantList& params = {});
};
