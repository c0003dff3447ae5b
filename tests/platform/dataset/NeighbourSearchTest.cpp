/*
 * Checks that NeighbourSearch, given a connection, a table, index terms, a direction and an
 * optional filter with its bound values, answers find(values, rowId) with the ids of the rows just
 * before and just after that place in the index's order. All nine rows share the kind 'Fest' and
 * only three days, so most cases hinge on how the row id orders rows with an equal key. A fresh
 * search is built for each case over the same rows, and -1 on a side means that side has no row.
 */
#include "platform/dataset/NeighbourSearch.h"
#include "platform/dataset/Connection.h"

#include <gtest/gtest.h>

#include <utility>

// The rows beside a place in an index's order, found by seeks: rows 1 to 9 of a table in
// memory, row 1 and 2 on day 1, rows 3 to 7 on day 2, rows 8 and 9 on day 3, all of one kind,
// so that many rows share their key or its leading column.
TEST(NeighbourSearch, FindsTheRowsBesideAPlaceAmongRowsOfTheSameKey)
{
    Connection connection(1000);
    connection.exec(QStringLiteral("CREATE TABLE main.t (kind TEXT, day INTEGER)"));
    connection.exec(QStringLiteral("CREATE INDEX main.byDay ON t (day)"));
    // One index for each order the cases ask for: by day, by day descending, and by kind then day.
    connection.exec(QStringLiteral("CREATE INDEX main.byDayDown ON t (day DESC)"));
    connection.exec(QStringLiteral("CREATE INDEX main.byKindDay ON t (kind, day)"));
    // Day of each row by position: row 5 reads days[4], which is day 2.
    const int days[] = {1, 1, 2, 2, 2, 2, 2, 3, 3};
    for (int row = 1; row <= 9; ++row)
        connection.exec(QStringLiteral("INSERT INTO main.t (rowid, kind, day) VALUES (%1, 'Fest', %2)")
                            .arg(row)
                            .arg(days[row - 1]));

    const QStringList day{QStringLiteral("day")};
    const QStringList kindAndDay{QStringLiteral("kind"), QStringLiteral("day")};
    struct Case {
        const char* name;
        QStringList terms;
        bool descending;
        QString where;
        QVector<QVariant> values;
        qint64 rowId;
        std::pair<qint64, qint64> beside; // before, after in the list's order
    };
    // Bound with 2 below, this keeps rows 1, 3, 5, 7 and 9; around row 5 on day 2 the neighbours
    // are then 3 and 7 instead of 4 and 6.
    const QString odd = QStringLiteral("rowid % ? = 1");
    // Within one day the row id places a row: id 10 on day 2 falls after row 7, so {7, 8}; id 0 on
    // day 3 falls before row 8, so again {7, 8}. Descending cases swap the pair, as {6, 4} for row
    // 5.
    const Case cases[] = {
        {"first of its day", day, false, {}, {2}, 3, {2, 4}},
        {"in the middle of its day", day, false, {}, {2}, 5, {4, 6}},
        {"last of its day", day, false, {}, {2}, 7, {6, 8}},
        {"new, after its day's rows", day, false, {}, {2}, 10, {7, 8}},
        {"before every row", day, false, {}, {0}, 10, {-1, 1}},
        {"after every row", day, false, {}, {4}, 1, {9, -1}},
        {"before the rows of the next day", day, false, {}, {3}, 0, {7, 8}},
        {"filtered: odd rows only", day, false, odd, {2}, 5, {3, 7}},
        {"filtered, new", day, false, odd, {2}, 10, {7, 9}},
        {"same leading column", kindAndDay, false, {}, {QStringLiteral("Fest"), 2}, 5, {4, 6}},
        {"same leading column, new", kindAndDay, false, {}, {QStringLiteral("Fest"), 2}, 10, {7, 8}},
        {"same leading column, another day", kindAndDay, false, {}, {QStringLiteral("Fest"), 0}, 10, {-1, 1}},
        {"descending, middle", day, true, {}, {2}, 5, {6, 4}},
        {"descending, first of its day", day, true, {}, {2}, 7, {8, 6}},
        {"descending, new", day, true, {}, {2}, 10, {8, 7}},
        {"descending, last of all", day, true, {}, {0}, 10, {1, -1}},
        {"descending, filtered", day, true, odd, {2}, 5, {7, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The filter gets the value 2 only when there is a where text; otherwise the parameter
        // list stays empty.
        NeighbourSearch search(connection, QStringLiteral("main.t"), c.terms, c.descending, c.where,
                               c.where.isEmpty() ? QVariantList() : QVariantList{2});
        // Every case must be answerable by seeking, descending and filtered ones included.
        ASSERT_TRUE(search.seeks());
        EXPECT_EQ(search.find(c.values, c.rowId), c.beside);
    }
}
