#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/graphics/image.hpp"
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

    /// How a frame of a moving map is drawn: it draws missing tiles only for a while, and
    /// scales tiles to the nearest pixel instead of blending four (a few pixels off for a
    /// frame that is soon replaced, a third of a frame's time saved); the map at rest
    /// copies tiles of its own resolution pixel for pixel.
    struct Motion {
        /// Seconds that drawing missing tiles may take.
        double tileBudget = 0;
    };

    explicit MapTileCache(std::size_t byteLimit) : byteLimit_(byteLimit) {}
    MapTileCache(const MapTileCache&) = delete;
    MapTileCache& operator=(const MapTileCache&) = delete;

    /// Fills the visible area of `frame` through `context` (whose user space is the view's points
    /// at the look's device scale) from tiles of `resolution` device pixels per map point,
    /// scaled when that is not the frame's own; missing tiles are drawn first by `paint`.
    /// While the map moves, drawing tiles stops before the budget is spent (with any budget
    /// at all, a frame's first tile goes whatever it costs, so that the map gets sharp), and
    /// the tiles still missing are shown from the tiles of the nearest other resolution that
    /// has them, scaled (or drawn after all where none has). False when a tile's bitmap could
    /// not be made.
    bool draw(graphics::GraphicsContext& context, const MapProjection& frame, double resolution,
              const Look& look, const Painter& paint, std::optional<Motion> motion = std::nullopt);
    /// Draws one tile of `resolution` over `area` (map points) that is not kept yet, for the
    /// frames to come; false when none is missing, or the look is not the last frame's
    /// (tiles of an old look would go with the next frame).
    bool drawAhead(const MapRect& area, double resolution, const Look& look, const Painter& paint);
    /// Drops the tiles that show any of `area` (map points, any copy of the world), of the
    /// resolutions `drawnThere` picks (given in map points per view point), so that frames
    /// draw them again: what a layer drew there at those scales has changed.
    void dropTilesIn(const MapRect& area, const std::function<bool(double)>& drawnThere);
    /// Drops every tile but those the last frame showed (the map left the screen: its other
    /// zoom levels are not worth their memory, its view may well come back).
    void keepLastFrameOnly();
    /// Whether the last frame showed only tiles of the resolution it asked for.
    bool complete() const { return complete_; }

    /// The frame's own resolution: drawn with it, tiles are copied pixel for pixel.
    static double frameResolution(const MapProjection& frame, double deviceScale) {
        return deviceScale / frame.mapPointsPerPoint;
    }
    /// The resolution of the zoom level nearest the frame's (the world 256 x 2^z pixels
    /// wide), which zooming frames share.
    static double levelResolution(const MapProjection& frame, double deviceScale);
    /// The resolution of the zoom level whose tiles stand in for a moving map's missing
    /// tiles of `resolution`: a few levels coarser, so that one covers many.
    static double parentResolution(double resolution);
    static constexpr double kParentLevelsUp = 2;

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
        graphics::Image bitmap;
        std::uint64_t usedInFrame = 0;
    };

    /// Where the world's corner (its pixel 0 at any resolution) lands on the device, the
    /// frame's own resolution and its device rectangle.
    struct Placement {
        double pixels = 1;
        double worldX = 0;
        double worldY = 0;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    /// Tiles from column x0 to x1 and row y0 to y1, inclusive.
    struct Range {
        std::int64_t x0 = 0;
        std::int64_t x1 = -1;
        std::int64_t y0 = 0;
        std::int64_t y1 = -1;
    };
    /// A tile's device place: its exact corner, and the whole pixels it fills when scaled.
    struct PixelRect {
        double left, top, x0, y0, x1, y1;
    };
    /// The tiles of one resolution as one frame shows them.
    struct Grid {
        double resolution = 1;
        double factor = 1;  // device pixels per tile pixel
        bool exact = true;
        double baseX = 0;
        double baseY = 0;
        Range under(double left, double top, double right, double bottom) const;
        PixelRect pixels(std::int64_t x, std::int64_t y) const;
    };
    /// The key of a tile; columns of a world a whole number of tiles wide wrap around it.
    static Key keyOf(double resolution, std::int64_t column, std::int64_t row);
    static Grid gridFor(const Placement& frame, double resolution);
    void paintTile(graphics::GraphicsContext& context, const Grid& grid, std::int64_t x,
                   std::int64_t y, const graphics::Image& tile) const;
    /// Shows the tile from the tiles of a coarser zoom level (its parent), drawing those
    /// that are missing; false when a bitmap could not be made.
    bool paintFromParent(graphics::GraphicsContext& context, const Placement& frame,
                         const Grid& wanted, std::int64_t x, std::int64_t y, const Painter& paint);
    bool paintFromOtherLevel(graphics::GraphicsContext& context, const Placement& frame,
                             const Grid& wanted, std::int64_t x, std::int64_t y);
    bool drawRun(double resolution, std::int64_t column, std::int64_t row, std::int64_t count,
                 const Painter& paint);
    void evict();

    std::size_t byteLimit_;
    std::map<Key, Tile> tiles_;
    Look look_;
    std::uint64_t frame_ = 0;
    std::uint64_t tilesDrawn_ = 0;
    bool complete_ = true;
    /// This frame scales tiles to the nearest pixel rather than blending four.
    bool nearestScaling_ = false;
    /// The resolutions kept besides the frame's, nearest first (found once a frame needs).
    std::optional<std::vector<double>> otherLevels_;
};

}  // namespace platform::map
