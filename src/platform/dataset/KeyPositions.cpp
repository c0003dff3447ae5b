#include "platform/dataset/KeyPositions.h"

#include <algorithm>

namespace {

// Changes after which the copy is taken anew: sorting 100,000 keys costs about as
// much as looking through a few thousand around the place they had.
constexpr int kRebuildAfter = 2048;

} // namespace

int KeyPositions::find(const std::vector<qint64>& keys, qint64 key)
{
    if (!built_ || changes_ > kRebuildAfter)
        rebuild(keys);
    else if (const int at = near(keys, key); at >= 0)
        return at;
    else
        rebuild(keys);
    return near(keys, key);
}

void KeyPositions::clear()
{
    sorted_.clear();
    recent_.clear();
    built_ = false;
    changes_ = 0;
}

void KeyPositions::rebuild(const std::vector<qint64>& keys)
{
    sorted_.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        sorted_[i] = {keys[i], static_cast<int>(i)};
    std::sort(sorted_.begin(), sorted_.end());
    builtSize_ = keys.size();
    recent_.clear();
    changes_ = 0;
    built_ = true;
}

int KeyPositions::near(const std::vector<qint64>& keys, qint64 key) const
{
    int was = -1;
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(key, 0));
    if (found != sorted_.end() && found->first == key)
        was = found->second;
    for (auto it = recent_.rbegin(); was < 0 && it != recent_.rend(); ++it)
        if (it->first == key)
            was = it->second;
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
