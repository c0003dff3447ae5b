#pragma once

#include "platform/dataset/Record.h"

#include <QHash>

// Recently read records by key. When full it starts afresh, which keeps every
// operation O(1); a list shows far fewer rows than it holds.
class RowCache {
  public:
    explicit RowCache(int capacity) : capacity_(capacity) {}

    const Record* find(qint64 key) const
    {
        const auto found = records_.constFind(key);
        return found == records_.constEnd() ? nullptr : &*found;
    }
    const Record* insert(qint64 key, Record record)
    {
        if (records_.size() >= capacity_)
            records_.clear();
        return &*records_.insert(key, std::move(record));
    }
    void remove(qint64 key) { records_.remove(key); }
    void clear() { records_.clear(); }

  private:
    int capacity_;
    QHash<qint64, Record> records_;
};
