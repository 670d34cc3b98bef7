// The tile layer's renderer of overlay_renderer.hpp: its drawing, its stand-ins and the loads
// of its tiles.
#include "platform/map/overlay_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

TileOverlayRenderer::TileOverlayRenderer(std::shared_ptr<Overlay> overlay)
    : OverlayRenderer(std::move(overlay)), state_(std::make_shared<State>()) {
    state_->layer = this->overlay();
}

TileOverlayRenderer::~TileOverlayRenderer() {
    // Loads under way end on their own; those not started would be started as they end.
    state_->loads.dropQueued();
}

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
    return mapRectForTile(x, y, z);
}

std::int64_t TileOverlayRenderer::drawnLevel(double mapPointsPerPoint) const {
    auto* tileOverlay = dynamic_cast<TileOverlay*>(overlay().get());
    if (tileOverlay == nullptr) {
        return -1;
    }
    return zoomLevel(*tileOverlay, MapProjection{{}, mapPointsPerPoint, 0});
}

TileLoadQueue::View TileOverlayRenderer::viewOf(const TileOverlay& layer,
                                                const MapProjection& shown) const {
    return {zoomLevel(layer, shown), shown.visible};
}

void TileOverlayRenderer::startLoads() {
    state_->contentScaleFactor = contentScaleFactor;
    startLoads(state_);
}

void TileOverlayRenderer::startLoads(const std::shared_ptr<State>& state) {
    const auto layer = std::dynamic_pointer_cast<TileOverlay>(state->layer.lock());
    if (!layer) {
        return;
    }
    for (const TileLoadQueue::Load& load : state->loads.start()) {
        const auto [x, y, z] = load.key;
        const TileOverlayPath path{x, y, z, state->contentScaleFactor};
        const std::weak_ptr<Overlay> weakLayer = layer;
        layer->loadTile(path, [state, weakLayer, load, path](std::optional<std::string> data,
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
                    const auto tiles = std::dynamic_pointer_cast<TileOverlay>(weakLayer.lock());
                    askAgain = tiles && tiles->discardUndecodableTile(path, *data);
                }
                data.reset();  // the body goes as soon as it is decoded
            }
            const bool failed = error && !cancelled;
            core::MainQueue::shared().async(
                [state, load, cancelled, failed, askAgain, image = std::move(image)] {
                    if (!state->loads.end(load)) {
                        return;  // cancelled here, maybe asked for again since
                    }
                    if (failed) {
                        // Kept as nothing, it would stay blank for good; asked at once, a
                        // server that drops it would be asked at every frame of a move.
                        state->loads.failed(load.key, core::now());
                    } else if (!cancelled && !askAgain) {
                        state->loads.arrived(load.key);
                        state->tiles.keep(load.key, image);
                    }
                    if (state->onTileLoaded) {
                        // Asked again: a tile cancelled by another drawer or dropped by its layer.
                        state->onTileLoaded(load.key);
                    }
                    if (image) {
                        announceStandIn(*state, load.key);
                    }
                    startLoads(state);
                });
        });
    }
}

void TileOverlayRenderer::announceStandIn(State& state, const TileKey& arrived) {
    const auto [x, y, z] = arrived;
    std::vector<TileKey> covered;
    for (auto bare = state.bare.begin(); bare != state.bare.end();) {
        const auto [bx, by, bz] = *bare;
        const std::int64_t up = bz - z;
        if (up > 0 && up <= kStandInLevelsUp && (bx >> up) == x && (by >> up) == y) {
            covered.push_back(*bare);
            bare = state.bare.erase(bare);
        } else {
            ++bare;
        }
    }
    if (state.onTileLoaded) {
        for (const TileKey& key : covered) {
            state.onTileLoaded(key);
        }
    }
}

void TileOverlayRenderer::cancelLoadsOutside(const MapProjection& frame) {
    inFrame_ = false;
    auto* tileOverlay = dynamic_cast<TileOverlay*>(overlay().get());
    if (tileOverlay == nullptr) {
        return;
    }
    const TileLoadQueue::View shown = viewOf(*tileOverlay, frame);
    state_->loads.setView(shown);
    const std::int64_t z = shown.level;
    const MapRect view = frame.visible;
    const MapRect reach = view.insetBy(-view.size.width / 2, -view.size.height / 2);
    const auto wanted = [&](const TileKey& key) {
        const auto [x, y, level] = key;
        // The frame's own level, the next finer that a zooming frame's whole level may draw,
        // and the two coarser that the stand-ins ahead are drawn from. The next coarser, drawn
        // only by the stand-ins of a moving frame, is dropped at the frame's end, before its
        // tiles are asked: after a zoom in of a step, the tiles of the level before would be
        // fetched behind the view's own for nothing.
        if (level < z - 3 || level > z + 1 || level == z - 1) {
            return false;
        }
        // The map draws its kept tiles whole, a little past the view, and the stand-ins of
        // coarser levels ahead of it: a tile two of its own sides from the reach is still used.
        const MapRect area = tileArea(key);
        const MapRect tile = area.insetBy(-2 * area.size.width, -2 * area.size.height);
        // The map repeats east and west: any copy of the tile may be in reach.
        for (double copy = std::floor(reach.minX() / kMapWorldSize) * kMapWorldSize;
             copy < reach.maxX(); copy += kMapWorldSize) {
            if (tile.offsetBy(copy, 0).intersects(reach)) {
                return true;
            }
        }
        return false;
    };
    std::erase_if(state_->bare, [&](const TileKey& key) { return !wanted(key); });
    for (const auto& [x, y, level] : state_->loads.keepOnly(wanted)) {
        tileOverlay->cancelTileLoad({x, y, level, contentScaleFactor});
    }
    startLoads();
}

void TileOverlayRenderer::beginFrame(const MapProjection& shown) {
    // A drawing of one piece would otherwise let the decoded tiles of the frame's other
    // pieces go: a map that draws those again would load them again, as each arrival asks.
    framedByMap_ = true;
    inFrame_ = true;
    state_->tiles.beginDrawing();
    if (auto* tileOverlay = dynamic_cast<TileOverlay*>(overlay().get())) {
        state_->loads.setView(viewOf(*tileOverlay, shown));
    }
}

bool TileOverlayRenderer::drawStandIn(graphics::GraphicsContext& context,
                                      const MapProjection& projection, const TileOverlay& layer,
                                      const TileKey& key) {
    const auto [x, y, z] = key;
    for (std::int64_t up = 1; up <= kStandInLevelsUp && z - up >= layer.minimumZ(); ++up) {
        const TileKey coarser{x >> up, y >> up, z - up};
        const auto* found = state_->tiles.find(coarser);
        if (found == nullptr) {
            continue;
        }
        if (!*found) {
            return true;  // the layer has nothing there
        }
        const auto placed = [&](const TileKey& tile) {
            const MapRect area = tileArea(tile);
            const graphics::Point origin = projection.point(area.origin);
            const double edge = projection.points(area.size.width);
            return graphics::Rect{origin.x, origin.y, edge, edge};
        };
        context.saveGState();
        context.clipToRect(placed(key));
        context.drawImage(**found, placed(coarser), graphics::BlendMode::normal, alpha());
        context.restoreGState();
        return true;
    }
    return false;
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
        state_->loads.setView(viewOf(*tileOverlay, projection));
    }
    const core::Date now = core::now();
    for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            const TileKey key{x, y, z};
            const auto* found = state_->tiles.find(key);
            if (found == nullptr) {
                state_->loads.want(key, now);
                if (!drawStandIn(context, projection, *tileOverlay, key)) {
                    state_->bare.insert(key);
                }
                continue;
            }
            state_->bare.erase(key);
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
    if (!inFrame_) {
        startLoads();
    }
}

}  // namespace platform::map
