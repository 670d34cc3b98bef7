#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/map/decoded_tiles.hpp"
#include "platform/map/map_geometry.hpp"

namespace platform::map {

/// The tiles a tile renderer lacks, and the order it asks its layer for them: a few at a time,
/// those of the level the view draws first, those on show before those around them, nearest
/// its middle first, then those of other levels. A slow server answers a handful of tiles a second:
/// asked in the order the map's pieces happen to be drawn, the tiles on show would wait behind
/// those of levels passed through or drawn ahead. A tile whose load failed is not asked again until
/// its back-off has passed, so that a map drawn again at every frame of a move does not ask it at
/// each.
class TileLoadQueue {
  public:
    using Key = DecodedTiles::Key;
    /// As many as one host serves at once (`TileFetches`): more would only wait there, in the
    /// order asked rather than the best first.
    static constexpr std::size_t kLoadsAtOnce = 6;
    /// A tile that failed waits this long, doubled for each failure in a row, up to the longest.
    static constexpr double kFirstBackOffSeconds = 5;
    static constexpr double kLongestBackOffSeconds = 60;

    /// What the map shows: the level its frame draws, and the area of its view.
    struct View {
        std::int64_t level = 0;
        MapRect visible;
    };
    /// A load under way: its tile and its number, which tells its answer from a later load's.
    struct Load {
        Key key;
        std::uint64_t number = 0;
    };

    /// Without a view, tiles are asked in the order they were wanted.
    void setView(std::optional<View> view) { view_ = view; }
    /// Queues a tile the drawing lacks, unless it is queued, loading, or backing off at `now`.
    void want(const Key& key, core::Date now);
    /// The loads to start, best first, as many as there are places free; they count as loading.
    std::vector<Load> start();
    /// Ends the tile's load when `load` is the one under way (true), freeing its place.
    bool end(const Load& load);
    /// The tile's load failed at `now`: it waits out its back-off before it is wanted again.
    void failed(const Key& key, core::Date now);
    /// The tile arrived: a later failure starts from the first back-off again.
    void arrived(const Key& key) { failures_.erase(key); }
    /// Drops the tiles that `keep` refuses; returns those of them that were loading, whose
    /// loads the caller cancels.
    std::vector<Key> keepOnly(const std::function<bool(const Key&)>& keep);
    /// Drops the tiles not loading yet.
    void dropQueued() { queued_.clear(); }

    bool empty() const { return queued_.empty() && loading_.empty(); }
    std::size_t size() const { return queued_.size() + loading_.size(); }
    std::size_t loading() const { return loading_.size(); }

  private:
    struct Failure {
        core::Date retryAt;
        double backOff = kFirstBackOffSeconds;
    };
    /// Lower first: the view's level, then coarser levels (nearest first), then finer; within
    /// a level those on show, then the nearest the view's middle; then the earliest wanted.
    struct Rank {
        std::int64_t level = 0;
        bool outside = false;
        double distance = 0;
        std::uint64_t order = 0;
        friend auto operator<=>(const Rank&, const Rank&) = default;
    };
    Rank rank(const Key& key, std::uint64_t order) const;

    std::map<Key, std::uint64_t> queued_;   // by the order wanted
    std::map<Key, std::uint64_t> loading_;  // by the number of the load
    std::map<Key, Failure> failures_;
    std::optional<View> view_;
    std::uint64_t last_ = 0;
};

}  // namespace platform::map
