#include "platform/map/map_tile_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

namespace {

std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface) {
    return {surface, cairo_surface_destroy};
}

std::int64_t floorIndex(double value) {
    return static_cast<std::int64_t>(std::floor(value));
}

}  // namespace

double MapTileCache::levelResolution(const MapProjection& frame, double deviceScale) {
    const double worldPixels = frameResolution(frame, deviceScale) * kMapWorldSize;
    const double level = std::round(std::log2(worldPixels / kTileSize));
    return std::exp2(level) * kTileSize / kMapWorldSize;
}

bool MapTileCache::drawRun(double resolution, std::int64_t column, std::int64_t row,
                           std::int64_t count, const Painter& paint) {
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
    cairo_scale(cr, look_.deviceScale, look_.deviceScale);
    {
        graphics::GraphicsContext drawing(cr, look_.style);
        const double mapPointsPerPixel = 1 / resolution;
        const MapRect area{{static_cast<double>(column * kTileSize) * mapPointsPerPixel,
                            static_cast<double>(row * kTileSize) * mapPointsPerPixel},
                           {width * mapPointsPerPixel, kTileSize * mapPointsPerPixel}};
        paint(drawing, {area, look_.deviceScale / resolution, 0});
    }
    cairo_destroy(cr);
    cairo_surface_flush(strip.get());
    tilesDrawn_ += static_cast<std::uint64_t>(count);
    if (count == 1) {
        tiles_[{resolution, column, row}] = {std::move(strip), frame_};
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
        const std::size_t offset = static_cast<std::size_t>(i) * kTileSize * 4;
        for (int y = 0; y < kTileSize; ++y) {
            std::memcpy(target + static_cast<std::size_t>(y) * stride,
                        source + static_cast<std::size_t>(y) * sourceStride + offset,
                        std::size_t{kTileSize} * 4);
        }
        cairo_surface_mark_dirty(tile.get());
        tiles_[{resolution, column + i, row}] = {std::move(tile), frame_};
    }
    return true;
}

bool MapTileCache::draw(cairo_t* cr, const MapProjection& frame, double resolution,
                        const Look& look, const Painter& paint) {
    if (!(look == look_)) {
        tiles_.clear();
        look_ = look;
    }
    ++frame_;
    const double framePixels = frameResolution(frame, look.deviceScale);
    double factor = framePixels / resolution;  // device pixels per tile pixel
    const bool exact = std::abs(factor - 1) < 1e-9;
    double originX = 0;
    double originY = 0;
    cairo_user_to_device(cr, &originX, &originY);
    // Where the world's corner lands on the device; on whole pixels when tiles are copied
    // as they are, so that neighbours meet without a seam.
    double baseX = originX - frame.visible.minX() * framePixels;
    double baseY = originY - frame.visible.minY() * framePixels;
    if (exact) {
        factor = 1;
        baseX = std::round(baseX);
        baseY = std::round(baseY);
    }
    const double step = kTileSize * factor;
    const double width = frame.visible.size.width * framePixels;
    const double height = frame.visible.size.height * framePixels;
    const std::int64_t x0 = floorIndex((originX - baseX) / step);
    const std::int64_t x1 = floorIndex((originX + width - baseX) / step - 1e-9);
    const std::int64_t y0 = floorIndex((originY - baseY) / step);
    const std::int64_t y1 = floorIndex((originY + height - baseY) / step - 1e-9);
    if (x1 < x0 || y1 < y0) {
        return true;
    }

    std::vector<cairo_surface_t*> shown;
    shown.reserve(static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1)));
    for (std::int64_t y = y0; y <= y1; ++y) {
        std::int64_t missingFrom = x1 + 1;
        for (std::int64_t x = x0; x <= x1 + 1; ++x) {
            const auto found = x <= x1 ? tiles_.find({resolution, x, y}) : tiles_.end();
            if (x <= x1 && found == tiles_.end()) {
                missingFrom = std::min(missingFrom, x);
                continue;
            }
            if (missingFrom <= x1) {
                if (!drawRun(resolution, missingFrom, y, x - missingFrom, paint)) {
                    return false;
                }
                missingFrom = x1 + 1;
            }
            if (x <= x1) {
                found->second.usedInFrame = frame_;
            }
        }
        for (std::int64_t x = x0; x <= x1; ++x) {
            shown.push_back(tiles_.at({resolution, x, y}).surface.get());
        }
    }

    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Over an opaque background the same pixels as a blend, without the blend.
    cairo_set_operator(cr, look.opaque ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    std::size_t next = 0;
    for (std::int64_t y = y0; y <= y1; ++y) {
        const double top = baseY + static_cast<double>(y) * step;
        for (std::int64_t x = x0; x <= x1; ++x) {
            cairo_surface_t* tile = shown[next++];
            const double left = baseX + static_cast<double>(x) * step;
            if (exact) {
                cairo_set_source_surface(cr, tile, left, top);
                cairo_rectangle(cr, left, top, kTileSize, kTileSize);
                cairo_fill(cr);
                continue;
            }
            // Scaled, each tile fills the whole pixels between its rounded edges, which its
            // neighbours share: no gap and no pixel drawn twice.
            const double x0Pixel = std::round(left);
            const double y0Pixel = std::round(top);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
            cairo_matrix_t matrix;
            cairo_matrix_init_scale(&matrix, 1 / factor, 1 / factor);
            cairo_matrix_translate(&matrix, -left, -top);
            cairo_pattern_set_matrix(pattern, &matrix);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_set_source(cr, pattern);
            cairo_rectangle(cr, x0Pixel, y0Pixel, std::round(left + step) - x0Pixel,
                            std::round(top + step) - y0Pixel);
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
        }
    }
    cairo_restore(cr);
    evict();
    return true;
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
    std::sort(old.begin(), old.end());
    for (const auto& entry : old) {
        if (byteSize() <= byteLimit_) {
            break;
        }
        tiles_.erase(entry.second);
    }
}

}  // namespace platform::map
