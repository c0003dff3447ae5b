/*
 * Builds one SELECT per search, made of two coalesce expressions that yield the row ids just
 * before and just after a place in index order, and runs it once for each place. The constructor
 * asks the query plan whether SQLite answers it by seeks alone and prepares the statement only
 * then. find binds the key values, the row id and each copy of the filter's parameters, steps once
 * and maps NULL to -1.
 */
#include "platform/dataset/NeighbourSearch.h"

#include "platform/dataset/QueryPlan.h"
#include "platform/dataset/Statement.h"

#include <sqlcipher/sqlite3.h>

NeighbourSearch::NeighbourSearch(Connection& connection, const QString& table, const QStringList& keyTerms,
                                 bool descending, const QString& where, const QVariantList& whereParams)
    : table_(table), keyTerms_(keyTerms), where_(where), whereParams_(whereParams), descending_(descending)
{
    // Column 0 is the row before the place in ascending order and column 1 the row after it; find
    // swaps them for a descending index.
    const QString sql = QStringLiteral("SELECT %1, %2").arg(nearestSql(false), nearestSql(true));
    const QueryPlan plan = QueryPlan::of(connection, sql);
    // A plan that sorts or scans leaves statement_ null, so find may only be called while seeks()
    // is true.
    seeks_ = !plan.sorts && !plan.scans;
    if (seeks_)
        statement_ = std::make_unique<Statement>(connection, sql);
}

NeighbourSearch::~NeighbourSearch() = default;

// "(SELECT columns FROM table WHERE conditions AND filter ORDER BY order LIMIT 1)"
QString NeighbourSearch::firstRowSql(QStringList conditions, const QString& columns, const QString& order)
{
    // Every subquery carries its own copy of the filter, and whereCopies_ counts the copies over
    // both directions. With two key terms in an ascending index, each direction builds three
    // subqueries, so there are six copies.
    if (!where_.isEmpty()) {
        conditions.append(QLatin1Char('(') + where_ + QLatin1Char(')'));
        ++whereCopies_;
    }
    return QStringLiteral("(SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1)")
        .arg(columns, table_, conditions.join(QStringLiteral(" AND ")), order);
}

// The row next to the values ?1..?n and the row id ?n+1 in ascending order, after them
// (upwards) or before them; NULL when there is none.
QString NeighbourSearch::nearestSql(bool upwards)
{
    const QString beyond = upwards ? QStringLiteral(">") : QStringLiteral("<");
    const QString direction = upwards ? QString() : QStringLiteral(" DESC");
    const int count = static_cast<int>(keyTerms_.size());
    const auto sameUpTo = [this](int end) {
        QStringList conditions;
        for (int i = 0; i < end; ++i)
            conditions.append(QStringLiteral("%1=?%2").arg(keyTerms_.at(i)).arg(i + 1));
        return conditions;
    };
    const QString allTerms = keyTerms_.join(QStringLiteral(", "));
    // For keys a,b, ascending and upwards, the parts are: rowid>?3 where a=?1 and b=?2; then b>?2
    // where a=?1, ordered by b, rowid; then a>?1, ordered by a, b, rowid. coalesce returns the
    // first part that finds a row, so the nearest candidate wins.
    QStringList nearest;
    QStringList same = sameUpTo(count);
    same.append(QStringLiteral("rowid%1?%2").arg(beyond).arg(count + 1));
    nearest.append(firstRowSql(same, QStringLiteral("rowid"), QStringLiteral("rowid") + direction));
    for (int level = count - 1; level >= 0; --level) {
        QStringList beyondLevel = sameUpTo(level);
        beyondLevel.append(QStringLiteral("%1%2?%3").arg(keyTerms_.at(level), beyond).arg(level + 1));
        // For level 0, downwards, with a,b this gives "a DESC, b DESC".
        const QString groupOrder = keyTerms_.mid(level).join(direction + QStringLiteral(", ")) + direction;
        if (!descending_) {
            nearest.append(firstRowSql(beyondLevel, QStringLiteral("rowid"),
                                       groupOrder + QStringLiteral(", rowid") + direction));
            continue;
        }
        // In a descending index the row ids of a group ascend, against the order of its values:
        // the group's nearest row is sought in it on its own.
        const QString group = firstRowSql(beyondLevel, allTerms, groupOrder);
        // The outer query takes that group's row by row id alone, matching the group's full key as
        // a row value.
        nearest.append(firstRowSql({QStringLiteral("(%1)=%2").arg(allTerms, group)}, QStringLiteral("rowid"),
                                   QStringLiteral("rowid") + direction));
    }
    return QStringLiteral("coalesce(%1)").arg(nearest.join(QStringLiteral(", ")));
}

std::pair<qint64, qint64> NeighbourSearch::find(const QVector<QVariant>& values, qint64 rowId)
{
    // Valid only when seeks() holds; otherwise statement_ is null.
    Statement& statement = *statement_;
    statement.reset();
    int position = 0;
    for (const QVariant& value : values)
        statement.bind(++position, value);
    statement.bind(++position, rowId);
    // The filter's parameters come after ?n+1 and are bound by position, one copy after another,
    // in the order the copies were built.
    for (int copy = 0; copy < whereCopies_; ++copy)
        for (const QVariant& value : whereParams_)
            statement.bind(++position, value);
    // The SELECT has no FROM clause and yields exactly one row, so a single step reads both
    // columns.
    statement.step();
    const auto rowIdAt = [&statement](int column) {
        return statement.columnType(column) == SQLITE_NULL ? qint64(-1) : statement.columnInt64(column);
    };
    const qint64 below = rowIdAt(0);
    const qint64 above = rowIdAt(1);
    // Resetting after reading ends the statement's read between calls.
    statement.reset();
    // In a descending list, the row before the place is the one above it in ascending order.
    return descending_ ? std::pair{above, below} : std::pair{below, above};
}
