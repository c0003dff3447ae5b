#include "platform/dataset/KeyPositions.h"

#include <algorithm>

namespace {

// Changes after which the copy is taken anew: the search around a key's old place grows with
// them. A dense copy costs a pass over the keys, a sparse one a sort, worth a few thousand.
constexpr int kRebuildDenseAfter = 256;
constexpr int kRebuildSparseAfter = 2048;
// Keys spread over at most this many times their count make a dense copy.
constexpr qint64 kDenseSpread = 4;

} // namespace

int KeyPositions::find(const std::vector<qint64>& keys, qint64 key)
{
    const int rebuildAfter = byKey_.empty() ? kRebuildSparseAfter : kRebuildDenseAfter;
    if (!built_ || changes_ > rebuildAfter)
        rebuild(keys);
    else if (const int at = near(keys, key); at >= 0)
        return at;
    else
        rebuild(keys);
    return near(keys, key);
}

void KeyPositions::clear()
{
    byKey_.clear();
    sorted_.clear();
    recent_.clear();
    built_ = false;
    changes_ = 0;
}

void KeyPositions::rebuild(const std::vector<qint64>& keys)
{
    byKey_.clear();
    sorted_.clear();
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const qint64 count = static_cast<qint64>(keys.size());
    if (count > 0 && *high - *low < kDenseSpread * count + 1024) {
        first_ = *low;
        byKey_.assign(static_cast<size_t>(*high - *low + 1), 0);
        for (size_t i = 0; i < keys.size(); ++i)
            byKey_[static_cast<size_t>(keys[i] - first_)] = static_cast<int>(i) + 1;
    } else {
        sorted_.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            sorted_[i] = {keys[i], static_cast<int>(i)};
        std::sort(sorted_.begin(), sorted_.end());
    }
    builtSize_ = keys.size();
    recent_.clear();
    changes_ = 0;
    built_ = true;
}

int KeyPositions::placeWas(qint64 key) const
{
    if (!byKey_.empty()) {
        const qint64 at = key - first_;
        return at >= 0 && at < static_cast<qint64>(byKey_.size()) ? byKey_[static_cast<size_t>(at)] - 1 : -1;
    }
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(key, 0));
    return found != sorted_.end() && found->first == key ? found->second : -1;
}

int KeyPositions::near(const std::vector<qint64>& keys, qint64 key) const
{
    int was = -1; // the newest place known: one placed since the copy moved
    for (auto it = recent_.rbegin(); was < 0 && it != recent_.rend(); ++it)
        if (it->first == key)
            was = it->second;
    if (was < 0)
        was = placeWas(key);
    if (was < 0)
        return -1;
    const qint64 count = static_cast<qint64>(keys.size());
    const qint64 reach = changes_ + std::abs(count - static_cast<qint64>(builtSize_)) + 1;
    const qint64 first = std::max<qint64>(0, was - reach);
    const qint64 end = std::min<qint64>(count, was + reach + 1);
    for (qint64 at = first; at < end; ++at)
        if (keys[static_cast<size_t>(at)] == key)
            return static_cast<int>(at);
    return -1;
}
