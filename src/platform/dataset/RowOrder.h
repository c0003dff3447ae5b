#pragma once

#include <QCollator>
#include <QVariant>
#include <QVector>

// Compares rows by the values of an index's key fields and then by row id,
// exactly as SQLite orders them: NULL first, then numbers, texts, blobs;
// texts in German order where the index uses the German collation.
class RowOrder {
  public:
    RowOrder(QVector<bool> germanColumns, bool descending);

    // < 0, 0, > 0 in the index's order.
    int compare(const QVector<QVariant>& a, qint64 rowA, const QVector<QVariant>& b, qint64 rowB) const;

    // The German collation as SQLite applies it (collator, then code units).
    int compareGerman(const QString& a, const QString& b) const;

  private:
    int compareValue(const QVariant& a, const QVariant& b, bool german) const;

    QVector<bool> german_;
    bool descending_;
    QCollator collator_;
};
