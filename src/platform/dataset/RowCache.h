#pragma once

#include "platform/dataset/Record.h"

#include <utility>
#include <vector>

// Recently read records of consecutive rows of a list, by row number: a window
// that grows at either end as a list scrolls or a walk moves on, so finding a
// row needs no hashing. Each record keeps its key; a row whose key changed (the
// list moved under it) is not found. Full, it drops rows at the far end.
// The records live in a ring whose slots are handed back for the next read, so
// a long walk reuses the same memory instead of freeing and allocating it anew.
class RowCache {
  public:
    // capacity: a power of two, so that finding a slot needs no division.
    explicit RowCache(int capacity) : capacity_(capacity) { Q_ASSERT((capacity & (capacity - 1)) == 0); }

    int capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }
    int firstRow() const { return first_; }
    int endRow() const { return first_ + count_; }

    const Record* find(int row, qint64 key) const
    {
        const int at = row - first_;
        if (at < 0 || at >= count_)
            return nullptr;
        const Entry& entry = slots_[slot(at)];
        return entry.key == key ? &entry.record : nullptr;
    }

    // Takes the records of the rows from firstRow on; records gets former ones back for reuse.
    void store(int firstRow, const std::vector<qint64>& keys, std::vector<Record>& records)
    {
        if (slots_.empty())
            slots_.resize(static_cast<size_t>(capacity_));
        const int count = static_cast<int>(keys.size());
        if (count_ > 0 && firstRow + count == first_) {
            for (int i = count; i-- > 0;) {
                if (count_ == capacity_)
                    --count_; // the last row goes
                head_ = (head_ + capacity_ - 1) & (capacity_ - 1);
                --first_;
                ++count_;
                putAt(0, keys[static_cast<size_t>(i)], records[static_cast<size_t>(i)]);
            }
            return;
        }
        if (count_ == 0 || firstRow != endRow()) {
            count_ = 0;
            head_ = 0;
            first_ = firstRow;
        }
        for (int i = 0; i < count; ++i) {
            if (count_ == capacity_) { // the first row goes
                head_ = (head_ + 1) & (capacity_ - 1);
                ++first_;
                --count_;
            }
            ++count_;
            putAt(count_ - 1, keys[static_cast<size_t>(i)], records[static_cast<size_t>(i)]);
        }
    }

    // The record of a row, read or known otherwise; where the window neither holds nor adjoins
    // the row, the window starts anew with it.
    void put(int row, qint64 key, Record& record)
    {
        if (row >= first_ && row < endRow()) {
            putAt(row - first_, key, record);
            return;
        }
        single_.assign(1, key);
        spare_.resize(1);
        std::swap(spare_.front(), record);
        store(row, single_, spare_);
    }

    // The list lost the row: the rows after it move up by one.
    void eraseRow(int row)
    {
        if (row < first_) {
            --first_;
            return;
        }
        const int at = row - first_;
        if (at >= count_)
            return;
        for (int i = at; i + 1 < count_; ++i)
            std::swap(slots_[slot(i)], slots_[slot(i + 1)]);
        --count_;
    }

    // The list gained a row: the rows from it on move down by one; the new one is not read yet.
    void insertRow(int row)
    {
        if (row <= first_) {
            ++first_;
            return;
        }
        const int at = row - first_;
        if (at >= count_)
            return;
        if (count_ == capacity_)
            --count_;
        ++count_;
        for (int i = count_ - 1; i > at; --i)
            std::swap(slots_[slot(i)], slots_[slot(i - 1)]);
        slots_[slot(at)].key = -1;
    }

    void clear()
    {
        count_ = 0;
        head_ = 0;
        first_ = 0;
    }

  private:
    struct Entry {
        qint64 key = -1;
        Record record;
    };
    size_t slot(int at) const { return static_cast<size_t>((head_ + at) & (capacity_ - 1)); }
    void putAt(int at, qint64 key, Record& record)
    {
        Entry& entry = slots_[slot(at)];
        entry.key = key;
        std::swap(entry.record, record);
    }

    int capacity_;
    int first_ = 0;
    int head_ = 0;
    int count_ = 0;
    std::vector<Entry> slots_;
    std::vector<qint64> single_; // for put(): one row, its memory kept
    std::vector<Record> spare_;
};
