#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

// Finds where a key stands in a long list of keys that changes by a row or so
// between look-ups, as it does while rows are saved one after another: a copy of
// the keys' places, taken now and then, gives the place the key had, and the key
// is looked for around it. A key that is not there gives -1.
// Row ids are mostly dense: then the copy is a table indexed by the key, taken in
// one pass, so it is taken often and the search around the old place stays short.
class KeyPositions {
  public:
    int find(const std::vector<qint64>& keys, qint64 key);
    // The key was put at a place of the list, the others moving aside.
    void placed(qint64 key, int at)
    {
        recent_.push_back({key, at});
        ++changes_;
    }
    void clear();

  private:
    void rebuild(const std::vector<qint64>& keys);
    int placeWas(qint64 key) const; // in the copy, or -1
    int near(const std::vector<qint64>& keys, qint64 key) const;

    std::vector<int> byKey_; // dense copy: place + 1 of key first_ + i, 0 when absent
    qint64 first_ = 0;
    std::vector<std::pair<qint64, int>> sorted_; // sparse copy: (key, place) sorted by key
    std::vector<std::pair<qint64, int>> recent_; // placed since the copy was taken
    size_t builtSize_ = 0;
    int changes_ = 0;
    bool built_ = false;
};
