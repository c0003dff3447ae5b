#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <utility>

class Connection;
class Statement;

// Finds the rows right before and after a place in the order of an index (its key values,
// then the row id), within a filter, by seeks alone: the nearest row among those of the same
// values by row id, else the nearest group of rows whose leading values are the same and whose
// next value lies beyond, and in it the nearest row by row id. So a place among many rows of
// equal keys costs no more than one among distinct keys.
class NeighbourSearch {
  public:
    // keyTerms: the index's key columns as it compares them (with their collations); where:
    // the filter, empty for none, with its parameters.
    NeighbourSearch(Connection& connection, const QString& table, const QStringList& keyTerms,
                    bool descending, const QString& where, const QVariantList& whereParams);
    ~NeighbourSearch();
    NeighbourSearch(const NeighbourSearch&) = delete;
    NeighbourSearch& operator=(const NeighbourSearch&) = delete;

    // False when SQLite would sort or read whole rows for it (a filter may lead it to another
    // index): then the place is better found by comparing rows.
    bool seeks() const { return seeks_; }

    // The row ids of the rows right before and after the key values and row id in the list's
    // order; -1 where there is none. The values hold no NULL.
    std::pair<qint64, qint64> find(const QVector<QVariant>& values, qint64 rowId);

  private:
    QString nearestSql(bool upwards);
    QString firstRowSql(QStringList conditions, const QString& columns, const QString& order);

    QString table_;
    QStringList keyTerms_;
    QString where_;
    QVariantList whereParams_;
    int whereCopies_ = 0; // the filter's conditions in the statement, each with its own parameters
    bool descending_;
    bool seeks_ = false;
    std::unique_ptr<Statement> statement_;
};
