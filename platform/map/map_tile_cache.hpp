#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "platform/graphics/user_interface_style.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_type.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// The map's background (base map and overlays) kept as square bitmaps of device pixels on a
/// grid fixed to the world, per resolution (device pixels per map point): a moved map copies
/// the tiles it already has, and a zooming map draws the tiles of a nearby resolution scaled
/// instead of drawing the outlines anew. The least recently used tiles go once the tiles
/// take more than the memory limit.
class MapTileCache {
  public:
    static constexpr int kTileSize = 256;

    /// Draws the background of an area (a projection in view points) into a context whose
    /// user space is view points; the cache calls it for runs of missing tiles.
    using Painter = std::function<void(graphics::GraphicsContext&, const MapProjection&)>;

    /// What the tiles show besides their resolution; a new look drops every tile.
    struct Look {
        /// Device pixels per view point (line widths are in points).
        double deviceScale = 1;
        MapType type = MapType::standard;
        graphics::UserInterfaceStyle style = graphics::UserInterfaceStyle::light;
        std::uint64_t version = 0;
        std::shared_ptr<const void> baseMap;  // held, so a new one never takes its address
        /// The background paints every pixel: tiles are copied rather than blended.
        bool opaque = true;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit MapTileCache(std::size_t byteLimit) : byteLimit_(byteLimit) {}
    MapTileCache(const MapTileCache&) = delete;
    MapTileCache& operator=(const MapTileCache&) = delete;

    /// Fills the visible area of `frame` through `cr` (whose user space is the view's points
    /// at the look's device scale) from tiles of `resolution` device pixels per map point,
    /// scaled when that is not the frame's own; missing tiles are drawn first by `paint`.
    /// False when a tile's bitmap could not be made (nothing was drawn).
    bool draw(cairo_t* cr, const MapProjection& frame, double resolution, const Look& look,
              const Painter& paint);

    /// The frame's own resolution: drawn with it, tiles are copied pixel for pixel.
    static double frameResolution(const MapProjection& frame, double deviceScale) {
        return deviceScale / frame.mapPointsPerPoint;
    }
    /// The resolution of the zoom level nearest the frame's (the world 256 x 2^z pixels
    /// wide), which zooming frames share.
    static double levelResolution(const MapProjection& frame, double deviceScale);

    std::size_t byteLimit() const { return byteLimit_; }
    void setByteLimit(std::size_t bytes) { byteLimit_ = bytes; }
    /// Bytes of the tiles kept.
    std::size_t byteSize() const { return tiles_.size() * kTileBytes; }
    std::size_t tileCount() const { return tiles_.size(); }
    /// Tiles drawn since the cache was made (each one a miss).
    std::uint64_t tilesDrawn() const { return tilesDrawn_; }

  private:
    static constexpr std::size_t kTileBytes = std::size_t{kTileSize} * kTileSize * 4;
    /// Resolution, column, row.
    using Key = std::tuple<double, std::int64_t, std::int64_t>;
    struct Tile {
        std::shared_ptr<cairo_surface_t> surface;
        std::uint64_t usedInFrame = 0;
    };

    bool drawRun(double resolution, std::int64_t column, std::int64_t row, std::int64_t count,
                 const Painter& paint);
    void evict();

    std::size_t byteLimit_;
    std::map<Key, Tile> tiles_;
    Look look_;
    std::uint64_t frame_ = 0;
    std::uint64_t tilesDrawn_ = 0;
};

}  // namespace platform::map
