/*
 * Tracks which tiles are wanted, which are loading and which failed recently. want() queues a key
 * with a rising order number unless it is already queued, already loading or still in its
 * back-off. start() moves the best-ranked queued keys to loading, up to kLoadsAtOnce, and tags
 * each with a fresh number. end() accepts only a load that carries its key's current number.
 * failed() doubles a key's back-off, and keepOnly() drops the keys the caller no longer wants.
 */
#include "platform/map/tile_load_queue.hpp"

#include <algorithm>
#include <cmath>

namespace platform::map {

namespace {

/// More than any layer has: finer levels rank after every coarser one.
constexpr std::int64_t kLevels = 64;

}  // namespace

void TileLoadQueue::want(const Key& key, core::Date now) {
    if (queued_.contains(key) || loading_.contains(key)) {
        return;
    }
    if (const auto failure = failures_.find(key);
        failure != failures_.end() && now < failure->second.retryAt) {
        return;
    }
    queued_.emplace(key, ++last_);
}

TileLoadQueue::Rank TileLoadQueue::rank(const Key& key, std::uint64_t order) const {
    // Without a view, only the ask order distinguishes keys.
    if (!view_) {
        return {0, false, 0, order};
    }
    const auto [x, y, z] = key;
    // The view's level gets 0, coarser levels count up by distance, and finer ones start at
    // kLevels + z so they come after every coarser one. With view level 10: z 10 gives 0, z 8
    // gives 2, z 11 gives 75.
    const std::int64_t level = z == view_->level  ? 0
                               : z < view_->level ? view_->level - z
                                                  : kLevels + z;
    const MapRect tile = mapRectForTile(x, y, z);
    const MapRect& visible = view_->visible;
    // The world repeats east and west: the nearest copy counts. A tall view shows tiles
    // above and below that are farther from its middle than some beside it, off the screen.
    const double copy = std::round((visible.center().x - tile.center().x) / kMapWorldSize);
    const MapRect nearest = tile.offsetBy(copy * kMapWorldSize, 0);
    return {level, !nearest.intersects(visible),
            std::hypot(nearest.center().x - visible.center().x,
                       nearest.center().y - visible.center().y),
            order};
}

std::vector<TileLoadQueue::Load> TileLoadQueue::start() {
    std::vector<Load> loads;
    // Each round scans all queued keys linearly for the lowest rank.
    while (loading_.size() < kLoadsAtOnce && !queued_.empty()) {
        auto best = queued_.begin();
        Rank bestRank = rank(best->first, best->second);
        for (auto entry = std::next(best); entry != queued_.end(); ++entry) {
            const Rank candidate = rank(entry->first, entry->second);
            if (candidate < bestRank) {
                best = entry;
                bestRank = candidate;
            }
        }
        // The number comes from the same counter as want(). A key that keepOnly dropped and that
        // is later started again gets a new number, so end() rejects the old load.
        const Load load{best->first, ++last_};
        queued_.erase(best);
        loading_.emplace(load.key, load.number);
        loads.push_back(load);
    }
    return loads;
}

bool TileLoadQueue::end(const Load& load) {
    const auto entry = loading_.find(load.key);
    // A load that keepOnly removed, or that was replaced by a newer start of the same key, returns
    // false and leaves loading_ untouched.
    if (entry == loading_.end() || entry->second != load.number) {
        return false;
    }
    loading_.erase(entry);
    return true;
}

void TileLoadQueue::failed(const Key& key, core::Date now) {
    // Failures long past tell nothing of the server now.
    std::erase_if(failures_, [&](const auto& entry) {
        return now.secondsSince(entry.second.retryAt) > kLongestBackOffSeconds;
    });
    const auto [entry, first] = failures_.try_emplace(key);
    // A first failure keeps the default back-off of the new entry; each repeat doubles it, up to
    // kLongestBackOffSeconds.
    if (!first) {
        entry->second.backOff = std::min(entry->second.backOff * 2, kLongestBackOffSeconds);
    }
    entry->second.retryAt = now.addingSeconds(entry->second.backOff);
}

std::vector<TileLoadQueue::Key> TileLoadQueue::keepOnly(
    const std::function<bool(const Key&)>& keep) {
    std::erase_if(queued_, [&](const auto& entry) { return !keep(entry.first); });
    std::vector<Key> leaving;
    // Queued keys are simply dropped. Loading keys are returned as well, so the caller can cancel
    // their fetches.
    for (auto entry = loading_.begin(); entry != loading_.end();) {
        if (keep(entry->first)) {
            ++entry;
            continue;
        }
        leaving.push_back(entry->first);
        entry = loading_.erase(entry);
    }
    return leaving;
}

}  // namespace platform::map
