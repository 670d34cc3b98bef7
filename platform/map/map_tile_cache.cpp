#include "platform/map/map_tile_cache.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include <cairo.h>

#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

namespace {

// Owns the reference that a Cairo create call returns: the surface is destroyed with the last copy
// of the pointer.
std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface) {
    return {surface, cairo_surface_destroy};
}

/// A tile's bitmap, sharing the surface.
graphics::Image tileImage(const std::shared_ptr<cairo_surface_t>& surface) {
    // Takes an extra reference for the image, so the tile's bitmap outlives the strip's shared
    // pointer.
    return *graphics::Image::fromSurface(cairo_surface_reference(surface.get()));
}

// Rounds toward negative infinity, so a tile left of the world's origin gets a negative index:
// -0.5 gives -1, where a cast alone would give 0.
std::int64_t floorIndex(double value) {
    return static_cast<std::int64_t>(std::floor(value));
}

}  // namespace

MapTileCache::Key MapTileCache::keyOf(double resolution, std::int64_t column, std::int64_t row) {
    // Where the world is a whole number of tiles wide (at a zoom level's resolution), its
    // copies east and west share their tiles: a pan around the world draws them once.
    const double across = resolution * kMapWorldSize / kTileSize;
    // The world spans `across` tiles; only a whole count within 1e-9 wraps, as a zoom level's
    // resolution gives.
    const double whole = std::round(across);
    if (whole >= 1 && std::abs(across - whole) < 1e-9) {
        const auto count = static_cast<std::int64_t>(whole);
        // Wraps into 0..count-1: with 4 tiles across, column -1 becomes 3 and column 5 becomes 1.
        column %= count;
        column += column < 0 ? count : 0;
    }
    return {resolution, column, row};
}

double MapTileCache::parentResolution(double resolution) {
    // Takes the level whose world is a power of two tiles wide below the resolution's,
    // kParentLevelsUp levels coarser, never below level 0: with 20 tiles across, floor(log2 20) is
    // 4, so the parent's world is 2^(4 - kParentLevelsUp) tiles wide.
    const double worldTiles = resolution * kMapWorldSize / kTileSize;
    const double level = std::max(0.0, std::floor(std::log2(worldTiles)) - kParentLevelsUp);
    return std::exp2(level) * kTileSize / kMapWorldSize;
}

bool MapTileCache::paintFromParent(graphics::GraphicsContext& context, const Placement& frame,
                                   const Grid& wanted, std::int64_t x, std::int64_t y,
                                   const Painter& paint) {
    const double parent = parentResolution(wanted.resolution);
    // At level 0 there is no coarser parent, so the caller has to draw the tile itself.
    if (parent >= wanted.resolution) {
        return false;
    }
    // Only the part of the wanted tile inside the frame's device pixels is covered, so fewer
    // parent tiles are needed.
    PixelRect area = wanted.pixels(x, y);
    area.x0 = std::max(area.x0, std::floor(frame.left));
    area.y0 = std::max(area.y0, std::floor(frame.top));
    area.x1 = std::min(area.x1, std::ceil(frame.right));
    area.y1 = std::min(area.y1, std::ceil(frame.bottom));
    const Grid grid = gridFor(frame, parent);
    const Range range = grid.under(area.x0, area.y0, area.x1, area.y1);
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    cairo_clip(cr);
    bool painted = true;
    for (std::int64_t row = range.y0; row <= range.y1 && painted; ++row) {
        for (std::int64_t column = range.x0; column <= range.x1; ++column) {
            auto found = tiles_.find(keyOf(parent, column, row));
            if (found == tiles_.end()) {
                // Drawn without leaving the frame's context: the strip has a context of its own.
                if (!drawRun(parent, column, row, 1, paint)) {
                    // On a failed drawing the parent tiles painted so far stay on the context, and
                    // the caller draws the wanted tile over them.
                    painted = false;
                    break;
                }
                found = tiles_.find(keyOf(parent, column, row));
            }
            found->second.usedInFrame = frame_;
            paintTile(context, grid, column, row, found->second.bitmap);
        }
    }
    cairo_restore(cr);
    return painted;
}

double MapTileCache::levelResolution(const MapProjection& frame, double deviceScale) {
    const double worldPixels = frameResolution(frame, deviceScale) * kMapWorldSize;
    // Rounds to the nearest whole zoom level: 5.6 tiles across gives log2 of about 2.49, so level
    // 2 and a world 4 tiles wide.
    const double level = std::round(std::log2(worldPixels / kTileSize));
    return std::exp2(level) * kTileSize / kMapWorldSize;
}

bool MapTileCache::drawRun(double resolution, std::int64_t column, std::int64_t row,
                           std::int64_t count, const Painter& paint) {
    // The strip is `count` tiles side by side in one row.
    const int width = static_cast<int>(count) * kTileSize;
    auto strip = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, kTileSize));
    if (cairo_surface_status(strip.get()) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cairo_t* cr = cairo_create(strip.get());
    if (look_.opaque) {
        // Starts opaque black, as a bitmap without alpha would, so that it stays opaque.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    // The painter draws in points: one point is deviceScale pixels of the strip.
    cairo_scale(cr, look_.deviceScale, look_.deviceScale);
    {
        graphics::GraphicsContext drawing(cr, look_.style);
        const double mapPointsPerPixel = 1 / resolution;
        // The strip's area in map points, one tile being kTileSize / resolution map points wide.
        const MapRect area{{static_cast<double>(column * kTileSize) * mapPointsPerPixel,
                            static_cast<double>(row * kTileSize) * mapPointsPerPixel},
                           {width * mapPointsPerPixel, kTileSize * mapPointsPerPixel}};
        // deviceScale / resolution is the map points per view point at this resolution.
        paint(drawing, {area, look_.deviceScale / resolution, 0});
    }
    cairo_destroy(cr);
    // Flushed before its bytes are read below, so Cairo's drawing is all in memory.
    cairo_surface_flush(strip.get());
    tilesDrawn_ += static_cast<std::uint64_t>(count);
    if (count == 1) {
        // A run of one keeps the strip itself as the tile, with no copy.
        tiles_.insert_or_assign(keyOf(resolution, column, row), Tile{tileImage(strip), frame_});
        return true;
    }
    // One drawing for the run (the outlines are walked once), cut into tiles.
    const unsigned char* source = cairo_image_surface_get_data(strip.get());
    const auto sourceStride = static_cast<std::size_t>(cairo_image_surface_get_stride(strip.get()));
    for (std::int64_t i = 0; i < count; ++i) {
        auto tile = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTileSize, kTileSize));
        if (cairo_surface_status(tile.get()) != CAIRO_STATUS_SUCCESS) {
            return false;
        }
        unsigned char* target = cairo_image_surface_get_data(tile.get());
        const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(tile.get()));
        // Each ARGB32 pixel takes 4 bytes, so tile i starts i * kTileSize * 4 bytes into every row
        // of the strip.
        const std::size_t offset = static_cast<std::size_t>(i) * kTileSize * 4;
        for (int y = 0; y < kTileSize; ++y) {
            std::memcpy(target + static_cast<std::size_t>(y) * stride,
                        source + static_cast<std::size_t>(y) * sourceStride + offset,
                        std::size_t{kTileSize} * 4);
        }
        // Tells Cairo its bytes were written directly, outside its own drawing.
        cairo_surface_mark_dirty(tile.get());
        // If a later tile's surface fails, the tiles copied before it stay kept and the call
        // returns false.
        tiles_.insert_or_assign(keyOf(resolution, column + i, row), Tile{tileImage(tile), frame_});
    }
    return true;
}

MapTileCache::Grid MapTileCache::gridFor(const Placement& frame, double resolution) {
    Grid grid;
    grid.resolution = resolution;
    // The ratio of the frame's device pixels per map point to the tiles': 1 copies the tiles as
    // they are, 2 doubles them.
    grid.factor = frame.pixels / resolution;
    grid.exact = std::abs(grid.factor - 1) < 1e-9;
    // Where the world's corner lands on the device; on whole pixels when tiles are copied
    // as they are, so that neighbours meet without a seam.
    grid.baseX = frame.worldX;
    grid.baseY = frame.worldY;
    if (grid.exact) {
        grid.factor = 1;
        grid.baseX = std::round(grid.baseX);
        grid.baseY = std::round(grid.baseY);
    }
    return grid;
}

MapTileCache::Range MapTileCache::Grid::under(double left, double top, double right,
                                              double bottom) const {
    // The range is inclusive; 1e-9 off the right and bottom edges keeps an edge that falls exactly
    // on a tile boundary from taking in the next tile: with a step of 256, 0 to 512 gives columns
    // 0 and 1 only.
    const double step = kTileSize * factor;
    return {floorIndex((left - baseX) / step), floorIndex((right - baseX) / step - 1e-9),
            floorIndex((top - baseY) / step), floorIndex((bottom - baseY) / step - 1e-9)};
}

MapTileCache::PixelRect MapTileCache::Grid::pixels(std::int64_t x, std::int64_t y) const {
    const double step = kTileSize * factor;
    const double left = baseX + static_cast<double>(x) * step;
    const double top = baseY + static_cast<double>(y) * step;
    // Scaled, each tile fills the whole pixels between its rounded edges, which its
    // neighbours share: no gap and no pixel drawn twice.
    return {left,
            top,
            std::round(left),
            std::round(top),
            std::round(left + step),
            std::round(top + step)};
}

void MapTileCache::paintTile(graphics::GraphicsContext& context, const Grid& grid, std::int64_t x,
                             std::int64_t y, const graphics::Image& bitmap) const {
    cairo_t* cr = context.cairo();
    cairo_surface_t* tile = bitmap.surface();
    const PixelRect at = grid.pixels(x, y);
    if (grid.exact) {
        // On an exact grid the base is rounded and the step is whole, so the tile lands on whole
        // pixels.
        cairo_set_source_surface(cr, tile, at.left, at.top);
        cairo_rectangle(cr, at.left, at.top, kTileSize, kTileSize);
        cairo_fill(cr);
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_matrix_t matrix;
    // The pattern maps a device point p to tile pixel (p - left) / factor, so the tile's unrounded
    // left edge meets its pixel 0.
    cairo_matrix_init_scale(&matrix, 1 / grid.factor, 1 / grid.factor);
    cairo_matrix_translate(&matrix, -at.left, -at.top);
    cairo_pattern_set_matrix(pattern, &matrix);
    // Nearest scaling is set while the map moves, and bilinear scaling when it rests.
    cairo_pattern_set_filter(pattern,
                             nearestScaling_ ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    // The rounded fill may reach a fraction of a pixel past the tile; padding repeats its edge
    // pixels there instead of leaving them see-through.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

bool MapTileCache::paintFromOtherLevel(graphics::GraphicsContext& context, const Placement& frame,
                                       const Grid& wanted, std::int64_t x, std::int64_t y) {
    cairo_t* cr = context.cairo();
    if (!otherLevels_) {
        otherLevels_.emplace();
        for (const auto& entry : tiles_) {
            const double level = std::get<0>(entry.first);
            if (level != wanted.resolution &&
                (otherLevels_->empty() || otherLevels_->back() != level)) {
                otherLevels_->push_back(level);
            }
        }
        // The nearest resolution first: the sharpest stand-in with the fewest tiles.
        std::sort(otherLevels_->begin(), otherLevels_->end(), [&](double a, double b) {
            // By distance in zoom: for a wanted resolution r, 2r comes before r / 4, since |log 2|
            // < |log 4|.
            return std::abs(std::log(a / wanted.resolution)) <
                   std::abs(std::log(b / wanted.resolution));
        });
    }
    // Only the part of the tile on show is needed.
    PixelRect area = wanted.pixels(x, y);
    area.x0 = std::max(area.x0, std::floor(frame.left));
    area.y0 = std::max(area.y0, std::floor(frame.top));
    area.x1 = std::min(area.x1, std::ceil(frame.right));
    area.y1 = std::min(area.y1, std::ceil(frame.bottom));
    for (const double level : *otherLevels_) {
        const Grid grid = gridFor(frame, level);
        const Range range = grid.under(area.x0, area.y0, area.x1, area.y1);
        std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, Tile*>> cover;
        for (std::int64_t row = range.y0; row <= range.y1; ++row) {
            for (std::int64_t column = range.x0; column <= range.x1; ++column) {
                const auto found = tiles_.find(keyOf(level, column, row));
                if (found == tiles_.end()) {
                    // A level stands in only if it has every tile under the area; on the first gap
                    // its cover is dropped and the next level is tried.
                    cover.clear();
                    row = range.y1 + 1;
                    break;
                }
                cover.push_back({{column, row}, &found->second});
            }
        }
        if (cover.empty()) {
            continue;
        }
        cairo_save(cr);
        cairo_rectangle(cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
        cairo_clip(cr);
        for (const auto& [place, tile] : cover) {
            tile->usedInFrame = frame_;
            paintTile(context, grid, place.first, place.second, tile->bitmap);
        }
        cairo_restore(cr);
        return true;
    }
    return false;
}

bool MapTileCache::draw(graphics::GraphicsContext& context, const MapProjection& frame,
                        double resolution, const Look& look, const Painter& paint,
                        std::optional<Motion> motion) {
    cairo_t* cr = context.cairo();
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // Tiles of another look would show the wrong map, so a new look drops them all.
    if (!(look == look_)) {
        tiles_.clear();
        look_ = look;
    }
    ++frame_;
    otherLevels_.reset();
    complete_ = true;
    nearestScaling_ = motion.has_value();
    Placement placement;
    placement.pixels = frameResolution(frame, look.deviceScale);
    double originX = 0;
    double originY = 0;
    cairo_user_to_device(cr, &originX, &originY);
    // The device x of map x = 0: with the origin at device x 100, the view starting at map x 1000
    // and 0.5 pixels per map point, worldX is -400.
    placement.worldX = originX - frame.visible.minX() * placement.pixels;
    placement.worldY = originY - frame.visible.minY() * placement.pixels;
    const Grid grid = gridFor(placement, resolution);
    placement.left = originX;
    placement.top = originY;
    placement.right = originX + frame.visible.size.width * placement.pixels;
    placement.bottom = originY + frame.visible.size.height * placement.pixels;
    const Range range =
        grid.under(placement.left, placement.top, placement.right, placement.bottom);
    // A view with no tiles under it has nothing to draw and counts as drawn.
    if (range.x1 < range.x0 || range.y1 < range.y0) {
        return true;
    }
    // Within a budget, tiles are drawn one at a time, and one goes only when the last one's
    // pace says it ends within the budget; the first goes with any budget at all.
    const std::int64_t longestRun = motion ? 1 : range.x1 - range.x0 + 1;
    std::optional<double> secondsPerTile;  // of this frame's last run
    const auto fits = [&](std::int64_t count) {
        if (!motion) {
            return true;
        }
        if (!secondsPerTile) {
            // The first tile of a frame goes with any budget above zero; a budget of zero, while
            // the hand moves, draws none.
            return motion->tileBudget > 0;
        }
        const double spent = std::chrono::duration<double>(Clock::now() - started).count();
        // With a budget of 2 ms, 1.2 ms spent and 0.5 ms per tile last, one more tile goes (1.7
        // ms); with 1.6 ms spent it does not (2.1 ms).
        return spent + *secondsPerTile * static_cast<double>(count) < motion->tileBudget;
    };
    const auto timedRun = [&](std::int64_t column, std::int64_t row, std::int64_t count) {
        const auto runStarted = Clock::now();
        const bool made = drawRun(resolution, column, row, count, paint);
        secondsPerTile = std::chrono::duration<double>(Clock::now() - runStarted).count() /
                         static_cast<double>(count);
        return made;
    };

    for (std::int64_t y = range.y0; y <= range.y1; ++y) {
        std::int64_t missingFrom = range.x1 + 1;
        // x runs one past the row's end, so a run of missing tiles reaching the end is drawn too.
        for (std::int64_t x = range.x0; x <= range.x1 + 1; ++x) {
            const auto found = x <= range.x1 ? tiles_.find(keyOf(resolution, x, y)) : tiles_.end();
            const bool missing = x <= range.x1 && found == tiles_.end();
            if (missing) {
                missingFrom = std::min(missingFrom, x);
            }
            // A run goes when a kept tile ends it, or it reaches longestRun: with columns 4 to 6
            // missing and 7 kept, x = 7 draws 3 tiles from column 4.
            if (missingFrom <= range.x1 && (!missing || x - missingFrom + 1 == longestRun)) {
                const std::int64_t count = (missing ? x + 1 : x) - missingFrom;
                if (fits(count) && !timedRun(missingFrom, y, count)) {
                    // False lets the caller paint the layers straight into the frame instead.
                    return false;
                }
                missingFrom = range.x1 + 1;
            }
            if (!missing && x <= range.x1) {
                found->second.usedInFrame = frame_;
            }
        }
    }

    cairo_save(cr);
    // Tiles are placed in device pixels, with the user space's transform cleared.
    cairo_identity_matrix(cr);
    // Over an opaque background the same pixels as a blend, without the blend.
    cairo_set_operator(cr, look.opaque ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    for (std::int64_t y = range.y0; y <= range.y1; ++y) {
        for (std::int64_t x = range.x0; x <= range.x1; ++x) {
            const auto found = tiles_.find(keyOf(resolution, x, y));
            if (found != tiles_.end()) {
                paintTile(context, grid, x, y, found->second.bitmap);
                continue;
            }
            // Left for a later frame: another resolution's tiles stand in, scaled; without
            // any, the tile is drawn now after all.
            complete_ = false;
            if (paintFromOtherLevel(context, placement, grid, x, y)) {
                continue;
            }
            // A moving map shows the tiles of a coarser level instead, scaled: a few of
            // them cover what many of its own would, and once drawn they stand in for
            // every tile they cover.
            if (motion && paintFromParent(context, placement, grid, x, y, paint)) {
                continue;
            }
            if (!drawRun(resolution, x, y, 1, paint)) {
                cairo_restore(cr);
                return false;
            }
            paintTile(context, grid, x, y, tiles_.at(keyOf(resolution, x, y)).bitmap);
        }
    }
    cairo_restore(cr);
    // Eviction runs after the frame, so every tile it used is marked and none of them goes.
    evict();
    return true;
}

bool MapTileCache::drawAhead(const MapRect& area, double resolution, const Look& look,
                             const Painter& paint) {
    // False for another look: its tiles would be dropped by the next draw().
    if (!(look == look_)) {
        return false;
    }
    // Rows of the world only; columns of one world at most (its copies share their tiles).
    const double worldTiles = std::ceil(resolution * kMapWorldSize / kTileSize - 1e-9);
    const double tileMapPoints = kTileSize / resolution;
    const std::int64_t x0 = floorIndex(area.minX() / tileMapPoints);
    const std::int64_t x1 = std::min(floorIndex(area.maxX() / tileMapPoints - 1e-9),
                                     x0 + static_cast<std::int64_t>(worldTiles) - 1);
    const std::int64_t y0 = std::max<std::int64_t>(0, floorIndex(area.minY() / tileMapPoints));
    // Rows past the world's top and bottom edges show nothing and are skipped.
    const std::int64_t y1 = std::min(floorIndex(area.maxY() / tileMapPoints - 1e-9),
                                     static_cast<std::int64_t>(worldTiles) - 1);
    for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            if (!tiles_.contains(keyOf(resolution, x, y))) {
                // Draws just the first missing tile, so each call stays short; true means more may
                // be left.
                return drawRun(resolution, x, y, 1, paint);
            }
        }
    }
    return false;
}

void MapTileCache::dropTilesIn(const MapRect& area, const std::function<bool(double)>& drawnThere) {
    std::erase_if(tiles_, [&](const auto& entry) {
        const auto& [resolution, column, row] = entry.first;
        // The caller picks by map points per view point, the scale the tile was painted at.
        if (!drawnThere(look_.deviceScale / resolution)) {
            return false;
        }
        const double side = kTileSize / resolution;
        const MapRect tile{{static_cast<double>(column) * side, static_cast<double>(row) * side},
                           {side, side}};
        // Columns past the world's edges show its copies east and west.
        const double copy = std::floor(tile.minX() / kMapWorldSize) * kMapWorldSize;
        for (const double offset : {copy - kMapWorldSize, copy, copy + kMapWorldSize}) {
            if (tile.intersects(area.offsetBy(offset, 0))) {
                return true;
            }
        }
        return false;
    });
    otherLevels_.reset();
}

void MapTileCache::keepLastFrameOnly() {
    // Keeps only tiles the current frame drew or painted.
    std::erase_if(tiles_, [&](const auto& entry) { return entry.second.usedInFrame != frame_; });
}

void MapTileCache::evict() {
    if (byteSize() <= byteLimit_) {
        return;
    }
    // The oldest first; the frame just drawn keeps its tiles even past the limit.
    std::vector<std::pair<std::uint64_t, Key>> old;
    for (const auto& [key, tile] : tiles_) {
        if (tile.usedInFrame != frame_) {
            old.emplace_back(tile.usedInFrame, key);
        }
    }
    // Sorted by last frame used, so the tiles unused longest go first.
    std::sort(old.begin(), old.end());
    for (const auto& entry : old) {
        if (byteSize() <= byteLimit_) {
            break;
        }
        tiles_.erase(entry.second);
    }
}

}  // namespace platform::map
