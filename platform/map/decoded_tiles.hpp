#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "platform/graphics/image.hpp"

namespace platform::map {

/// The decoded tiles of a tile layer, kept within a budget of bytes: past it, the tiles drawn
/// longest ago go first. The tiles of the latest drawing stay, as they are on screen; a tile
/// that went is asked for again when it is drawn again.
class DecodedTiles {
  public:
    /// Column, row and zoom.
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

    explicit DecodedTiles(std::size_t budgetBytes) : budget_(budgetBytes) {}

    /// Starts a drawing: the tiles found from now on are those on screen.
    void beginDrawing() { ++drawing_; }
    /// The tile kept for `key`, marked as drawn; null when none is kept. A tile that came
    /// back empty is kept as an image that is none.
    const std::optional<graphics::Image>* find(const Key& key);
    /// Keeps a tile that arrived, as drawn now, and lets older tiles go past the budget.
    void keep(const Key& key, std::optional<graphics::Image> image);

    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return tiles_.size(); }

  private:
    struct Entry {
        std::optional<graphics::Image> image;
        std::size_t bytes = 0;
        std::uint64_t drawn = 0;
    };
    void trim();

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t drawing_ = 0;
    std::map<Key, Entry> tiles_;
};

}  // namespace platform::map
