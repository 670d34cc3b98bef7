#include "platform/map/overlay_renderer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/core/main_queue.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

namespace platform::map {

namespace {

void addRing(graphics::GraphicsContext& context, const MapProjection& projection,
             const std::vector<MapPoint>& points, bool close) {
    if (points.empty()) {
        return;
    }
    context.moveTo(projection.point(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        context.addLineTo(projection.point(points[i]));
    }
    if (close) {
        context.closePath();
    }
}

bool addPolygon(graphics::GraphicsContext& context, const MapProjection& projection,
                const Polygon& polygon) {
    if (polygon.pointCount() < 3) {
        return false;
    }
    addRing(context, projection, polygon.points(), true);
    for (const auto& hole : polygon.interiorPolygons()) {
        if (hole) {
            addRing(context, projection, hole->points(), true);
        }
    }
    return true;
}

graphics::LineCap uiCap(LineCap cap) {
    switch (cap) {
        case LineCap::butt:
            return graphics::LineCap::butt;
        case LineCap::square:
            return graphics::LineCap::square;
        case LineCap::round:
            break;
    }
    return graphics::LineCap::round;
}

graphics::LineJoin uiJoin(LineJoin join) {
    switch (join) {
        case LineJoin::miter:
            return graphics::LineJoin::miter;
        case LineJoin::bevel:
            return graphics::LineJoin::bevel;
        case LineJoin::round:
            break;
    }
    return graphics::LineJoin::round;
}

}  // namespace

void OverlayRenderer::draw(graphics::GraphicsContext&, const MapProjection&) {}

void OverlayPathRenderer::draw(graphics::GraphicsContext& context,
                               const MapProjection& projection) {
    const bool fill = fills() && fillColor.has_value();
    if ((!fill && !strokeColor) || alpha() <= 0) {
        return;
    }
    context.saveGState();
    context.setAlpha(alpha());
    context.beginPath();
    if (addPath(context, projection)) {
        cairo_t* cr = context.cairo();
        if (fill) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            const graphics::Rgba c = fillColor->resolved(context.style());
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha());
            strokeColor ? cairo_fill_preserve(cr) : cairo_fill(cr);
        }
        if (strokeColor) {
            double width = lineWidth;
            if (width <= 0) {
                double unit = 1;
                double ignored = 0;
                cairo_device_to_user_distance(cr, &unit, &ignored);
                width = std::abs(unit);  // one device pixel
            }
            context.setLineWidth(width);
            context.setLineCap(uiCap(lineCap));
            context.setLineJoin(uiJoin(lineJoin));
            context.setLineDash(lineDashPattern);
            const graphics::Rgba c = strokeColor->resolved(context.style());
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha());
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    }
    context.restoreGState();
}

namespace {

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const Polyline& line, const MapRect&) {
    if (line.pointCount() < 2) {
        return false;
    }
    addRing(context, projection, line.points(), false);
    return true;
}

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const Polygon& polygon, const MapRect&) {
    return addPolygon(context, projection, polygon);
}

/// Every part of a multi-shape that reaches into `reach`; whether any added something.
template <class Parts>
bool addParts(graphics::GraphicsContext& context, const MapProjection& projection,
              const Parts& parts, const MapRect& reach) {
    bool any = false;
    for (const auto& part : parts) {
        if (part && part->boundingMapRect().intersects(reach)) {
            any = addShape(context, projection, *part, reach) || any;
        }
    }
    return any;
}

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const MultiPolyline& lines, const MapRect& reach) {
    return addParts(context, projection, lines.polylines(), reach);
}

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const MultiPolygon& polygons, const MapRect& reach) {
    return addParts(context, projection, polygons.polygons(), reach);
}

}  // namespace

template <class Shape>
bool ShapeRenderer<Shape>::addPath(graphics::GraphicsContext& context,
                                   const MapProjection& projection) const {
    const auto* shape = dynamic_cast<const Shape*>(overlay().get());
    // Parts wholly outside the area drawn, with room for the widest line and its joins, are
    // left out: a tile of the map walks only the lines that reach it.
    const double margin = (std::max(lineWidth, 1.0) * 5 + 1) * projection.mapPointsPerPoint;
    const MapRect reach = projection.visibleInWorld().insetBy(-margin, -margin);
    return shape != nullptr && addShape(context, projection, *shape, reach);
}

template class ShapeRenderer<Polyline>;
template class ShapeRenderer<Polygon>;
template class ShapeRenderer<MultiPolyline>;
template class ShapeRenderer<MultiPolygon>;

TileOverlayRenderer::TileOverlayRenderer(std::shared_ptr<Overlay> overlay)
    : OverlayRenderer(std::move(overlay)), state_(std::make_shared<State>()) {}

std::int64_t TileOverlayRenderer::zoomLevel(const MapProjection& projection, double tileSize,
                                            std::int64_t minimumZ, std::int64_t maximumZ) {
    // At zoom z a tile covers 2^28 / 2^z map points; it fits when that is tileSize points.
    const double pointsPerTile = tileSize * projection.mapPointsPerPoint;
    const double z = std::log2(kMapWorldSize / std::max(pointsPerTile, 1e-9));
    return std::clamp(static_cast<std::int64_t>(std::lround(z)), minimumZ, maximumZ);
}

std::int64_t TileOverlayRenderer::zoomLevel(const TileOverlay& layer,
                                            const MapProjection& projection) const {
    const double pointsPerTile = layer.tileSize() / std::max(1.0, contentScaleFactor);
    return zoomLevel(projection, pointsPerTile, layer.minimumZ(), layer.maximumZ());
}

MapRect TileOverlayRenderer::tileArea(const TileKey& key) {
    const auto [x, y, z] = key;
    const double side = kMapWorldSize / std::exp2(static_cast<double>(z));
    return {{static_cast<double>(x) * side, static_cast<double>(y) * side}, {side, side}};
}

std::int64_t TileOverlayRenderer::drawnLevel(double mapPointsPerPoint) const {
    auto* tileOverlay = dynamic_cast<TileOverlay*>(overlay().get());
    if (tileOverlay == nullptr) {
        return -1;
    }
    return zoomLevel(*tileOverlay, MapProjection{{}, mapPointsPerPoint, 0});
}

void TileOverlayRenderer::request(const TileKey& key) {
    auto* tileOverlay = dynamic_cast<TileOverlay*>(overlay().get());
    if (tileOverlay == nullptr || state_->pending.contains(key)) {
        return;
    }
    const std::uint64_t load = ++state_->lastLoad;
    state_->pending.emplace(key, load);
    const auto [x, y, z] = key;
    const TileOverlayPath path{x, y, z, contentScaleFactor};
    const std::weak_ptr<Overlay> layer = overlay();
    tileOverlay->loadTile(
        path, [state = state_, layer, key, path, load](std::optional<std::string> data,
                                                       std::optional<core::Error> error) {
            const bool cancelled = error && error->domain == core::kURLErrorDomain &&
                                   error->code == core::url_error::cancelled;
            std::optional<graphics::Image> image;
            bool askAgain = false;
            if (data) {
                image = graphics::Image::fromData(std::string_view(*data), path.contentScaleFactor,
                                                  graphics::ImageLimits::mapTile());
                if (!image) {
                    // A kept copy that does not decode would stay blank wherever it is drawn.
                    const auto tiles = std::dynamic_pointer_cast<TileOverlay>(layer.lock());
                    askAgain = tiles && tiles->discardUndecodableTile(path, *data);
                }
                data.reset();  // the body goes as soon as it is decoded
            }
            core::MainQueue::shared().async(
                [state, key, load, cancelled, askAgain, image = std::move(image)] {
                    const auto pending = state->pending.find(key);
                    if (pending == state->pending.end() || pending->second != load) {
                        return;  // cancelled here, maybe asked for again since
                    }
                    state->pending.erase(pending);
                    if (!cancelled && !askAgain) {
                        state->tiles.keep(key, image);
                    }
                    if (state->onTileLoaded) {
                        // Asked again: a tile cancelled by another drawer or dropped by its layer.
                        state->onTileLoaded(key);
                    }
                });
        });
}

void TileOverlayRenderer::cancelLoadsOutside(const MapProjection& frame) {
    auto* tileOverlay = dynamic_cast<TileOverlay*>(overlay().get());
    if (tileOverlay == nullptr || state_->pending.empty()) {
        return;
    }
    const std::int64_t z = zoomLevel(*tileOverlay, frame);
    const MapRect view = frame.visible;
    const MapRect reach = view.insetBy(-view.size.width / 2, -view.size.height / 2);
    const auto wanted = [&](const TileKey& key) {
        const auto [x, y, level] = key;
        // The stand-ins ahead draw two levels up from the frame's whole level: three below
        // the level this frame rounds to past a half level.
        if (level < z - 3 || level > z + 1) {
            return false;
        }
        const double side = kMapWorldSize / std::exp2(static_cast<double>(level));
        // The map draws its kept tiles whole, a little past the view, and the stand-ins of
        // coarser levels ahead of it: a tile two of its own sides from the reach is still used.
        const MapRect tile = MapRect{
            {static_cast<double>(x) * side, static_cast<double>(y) * side},
            {side, side}}.insetBy(-2 * side, -2 * side);
        // The map repeats east and west: any copy of the tile may be in reach.
        for (double copy = std::floor(reach.minX() / kMapWorldSize) * kMapWorldSize;
             copy < reach.maxX(); copy += kMapWorldSize) {
            if (tile.offsetBy(copy, 0).intersects(reach)) {
                return true;
            }
        }
        return false;
    };
    std::vector<TileKey> leaving;
    for (auto entry = state_->pending.begin(); entry != state_->pending.end();) {
        if (wanted(entry->first)) {
            ++entry;
            continue;
        }
        leaving.push_back(entry->first);
        entry = state_->pending.erase(entry);
    }
    for (const auto& [x, y, level] : leaving) {
        tileOverlay->cancelTileLoad({x, y, level, contentScaleFactor});
    }
}

void TileOverlayRenderer::beginFrame() {
    // A drawing of one piece would otherwise let the decoded tiles of the frame's other
    // pieces go: a map that draws those again would load them again, as each arrival asks.
    framedByMap_ = true;
    state_->tiles.beginDrawing();
}

void TileOverlayRenderer::draw(graphics::GraphicsContext& context,
                               const MapProjection& projection) {
    auto* tileOverlay = dynamic_cast<TileOverlay*>(overlay().get());
    if (tileOverlay == nullptr || alpha() <= 0) {
        return;
    }
    const std::int64_t z = zoomLevel(*tileOverlay, projection);
    const double tiles = std::exp2(static_cast<double>(z));
    const double side = kMapWorldSize / tiles;
    const MapRect area = projection.visibleInWorld();
    const auto first = [&](double v) { return static_cast<std::int64_t>(std::floor(v / side)); };
    const std::int64_t x0 = std::max<std::int64_t>(0, first(area.minX()));
    const std::int64_t x1 =
        std::min<std::int64_t>(static_cast<std::int64_t>(tiles) - 1, first(area.maxX()));
    const std::int64_t y0 = std::max<std::int64_t>(0, first(area.minY()));
    const std::int64_t y1 =
        std::min<std::int64_t>(static_cast<std::int64_t>(tiles) - 1, first(area.maxY()));
    if (!framedByMap_) {
        state_->tiles.beginDrawing();
    }
    for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            const TileKey key{x, y, z};
            const auto* found = state_->tiles.find(key);
            if (found == nullptr) {
                request(key);
                continue;
            }
            if (!*found) {
                continue;
            }
            const graphics::Point origin =
                projection.point({static_cast<double>(x) * side, static_cast<double>(y) * side});
            const double edge = projection.points(side);
            context.drawImage(**found, {origin.x, origin.y, edge, edge},
                              graphics::BlendMode::normal, alpha());
        }
    }
}

}  // namespace platform::map
