/*
 * Keeps items_ sorted by compareNames at all times. add inserts at the lower bound that the binary
 * search in find returns, and indexOf, contains and remove use the same search. The shown code
 * changes items_ only through add, remove and clear, and every lookup depends on that order.
 */
#include "database/CategoryList.h"

#include <QCollator>
#include <QLocale>

namespace {

// German order without regard to case; only case variants count as equal, other
// entries that the collator cannot tell apart are ordered by their case-folded text.
int compareNames(const QString& a, const QString& b)
{
    // Case variants are settled first, so "Sport" and "sport" compare equal and add refuses the
    // second.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded == 0)
        return 0;
    // Built once, on the first call, and shared by every later comparison.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int byLocale = collator.compare(a, b);
    // When the collator calls two different names equal, the case-folded comparison breaks the
    // tie. Two names are therefore equal only if they differ in case alone.
    return byLocale != 0 ? byLocale : folded;
}

} // namespace

int CategoryList::find(const QString& name, bool* found) const
{
    int low = 0;
    int high = static_cast<int>(items_.size());
    while (low < high) {
        // Halving the distance instead of the sum keeps mid from overflowing.
        const int mid = low + (high - low) / 2;
        if (compareNames(items_.at(mid), name) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    *found = low < items_.size() && compareNames(items_.at(low), name) == 0;
    // The position is returned even when the name is missing: it is where add inserts it.
    return low;
}

bool CategoryList::add(const QString& name)
{
    bool found = false;
    const int pos = find(name, &found);
    if (found)
        return false;
    items_.insert(pos, name);
    return true;
}

bool CategoryList::remove(const QString& name)
{
    // The lookup ignores case, so remove("sport") drops a held "Sport".
    const int pos = indexOf(name);
    if (pos < 0)
        return false;
    items_.removeAt(pos);
    return true;
}

void CategoryList::clear()
{
    items_.clear();
}

int CategoryList::indexOf(const QString& name) const
{
    bool found = false;
    const int pos = find(name, &found);
    return found ? pos : -1;
}

bool CategoryList::contains(const QString& name) const
{
    return indexOf(name) >= 0;
}

int CategoryList::count() const
{
    return static_cast<int>(items_.size());
}

bool CategoryList::isEmpty() const
{
    return items_.isEmpty();
}

QString CategoryList::at(int index) const
{
    // value() gives an empty string for an index out of range.
    return items_.value(index);
}

const QStringList& CategoryList::items() const
{
    return items_;
}
