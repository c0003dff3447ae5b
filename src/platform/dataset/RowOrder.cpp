/*
 * Orders rows for an index. compare walks the key values pair by pair until one differs.
 * compareValue first ranks each value by storage class and only then compares within that class.
 * The row ids break a remaining tie, and the descending flag flips the sign of the result.
 */
#include "platform/dataset/RowOrder.h"

#include <QLocale>

namespace {

// The ranks are NULL or invalid 0, numbers 1, text 2 and anything else 3, so a class alone decides
// the order whenever the two values differ in class.
int rank(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return 1;
    case QMetaType::QString:
        return 2;
    default:
        return 3;
    }
}

int sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

RowOrder::RowOrder(QVector<bool> germanColumns, bool descending)
    : german_(std::move(germanColumns)), descending_(descending),
      collator_(QLocale(QLocale::German, QLocale::Germany))
{
}

int RowOrder::compareGerman(const QString& a, const QString& b) const
{
    const int order = collator_.compare(a, b);
    // Texts the collator holds equal still get an order from their code units, so different texts
    // never compare as 0.
    return order != 0 ? order : a.compare(b);
}

int RowOrder::compareValue(const QVariant& a, const QVariant& b, bool german) const
{
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra - rb;
    switch (ra) {
    case 1:
        // Two integers compare exactly as qint64. If either value is a Double, both go through
        // double, so 2 and 2.0 compare equal.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double)
            return sign(a.toLongLong() - b.toLongLong());
        return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    case 2:
        if (german)
            return sign(compareGerman(a.toString(), b.toString()));
        return sign(a.toString().toUtf8().compare(b.toString().toUtf8()));
    case 3:
        return sign(a.toByteArray().compare(b.toByteArray()));
    default:
        return 0;
    }
}

int RowOrder::compare(const QVector<QVariant>& a, qint64 rowA, const QVector<QVariant>& b, qint64 rowB) const
{
    int order = 0;
    for (int i = 0; order == 0 && i < a.size() && i < b.size(); ++i)
        order = compareValue(a.at(i), b.at(i), german_.value(i));
    if (order == 0)
        order = sign(rowA - rowB);
    return descending_ ? -order : order;
}
