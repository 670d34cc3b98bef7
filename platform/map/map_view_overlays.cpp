/*
 * Keeps the map view's overlays as entries holding the overlay, its level, its renderer and
 * whether the delegate has been asked for one, and draws them with the base map. Adding and
 * removing go through the list forms, and each of these marks rendering invalid and asks for
 * display. A renderer is asked of the delegate once per entry, when first needed, and a tile
 * renderer then gets a tile-arrival callback that redraws only the matching kept tiles.
 * drawBackground draws the base map unless some overlay can replace it, then tile overlays before
 * other overlays, road level before label level.
 */
#include <algorithm>

#include "platform/core/thread_check.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/map_view.hpp"
#include "platform/map/tile_overlay.hpp"

namespace platform::map {

// The map's overlays, their renderers, and the background they draw with the base map.

void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay, OverlayLevel level) {
    // Wraps the one overlay in a one-element list, so the checks and the redraw request of
    // addOverlays apply.
    addOverlays({overlay}, level);
}

void MapView::addOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays,
                          OverlayLevel level) {
    RIRI_CHECK_MAIN_QUEUE();
    // Null overlays are skipped. An overlay already in the list keeps its first level, so adding
    // it again at another level changes nothing. A duplicate within `overlays` itself is added
    // once, since each one is checked against the list as it grows.
    for (const auto& overlay : overlays) {
        if (!overlay) {
            continue;
        }
        const bool present = std::any_of(overlays_.begin(), overlays_.end(),
                                         [&](const auto& e) { return e.overlay == overlay; });
        if (!present) {
            // A new entry has no renderer and `asked` false, so rendererForOverlay asks the
            // delegate the first time the entry is needed.
            overlays_.push_back({overlay, level, nullptr, false});
        }
    }
    invalidateRendering();
    setNeedsDisplay();
}

void MapView::removeOverlay(const std::shared_ptr<Overlay>& overlay) {
    removeOverlays({overlay});
}

void MapView::removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays) {
    RIRI_CHECK_MAIN_QUEUE();
    // Each entry whose overlay is in `overlays` goes, and its renderer goes with it; overlays not
    // in the list are ignored. An overlay added again later gets a fresh entry, so the delegate is
    // asked again.
    std::erase_if(overlays_, [&](const OverlayEntry& entry) {
        return std::find(overlays.begin(), overlays.end(), entry.overlay) != overlays.end();
    });
    invalidateRendering();
    setNeedsDisplay();
}

std::vector<std::shared_ptr<Overlay>> MapView::overlays() const {
    // Road-level overlays come first, then label-level ones, each group in the order it was added.
    std::vector<std::shared_ptr<Overlay>> list = overlays(OverlayLevel::aboveRoads);
    const auto above = overlays(OverlayLevel::aboveLabels);
    list.insert(list.end(), above.begin(), above.end());
    return list;
}

std::vector<std::shared_ptr<Overlay>> MapView::overlays(OverlayLevel level) const {
    std::vector<std::shared_ptr<Overlay>> list;
    for (const auto& entry : overlays_) {
        if (entry.level == level) {
            list.push_back(entry.overlay);
        }
    }
    return list;
}

std::shared_ptr<OverlayRenderer> MapView::rendererForOverlay(
    const std::shared_ptr<Overlay>& overlay) {
    // Matches by pointer identity and answers null for an overlay that is not in the list.
    for (auto& entry : overlays_) {
        if (entry.overlay != overlay) {
            continue;
        }
        // `asked` is set before the delegate is called. When there is no delegate or it gives no
        // renderer, the delegate is not asked again, and the entry answers null until it is
        // removed and added again.
        if (!entry.asked) {
            entry.asked = true;
            if (auto owner = delegate()) {
                entry.renderer = owner->rendererForOverlay(*this, overlay);
            }
            if (auto tiles = std::dynamic_pointer_cast<TileOverlayRenderer>(entry.renderer)) {
                tiles->contentScaleFactor = graphics::Screen::main().scale;
                std::weak_ptr<View> weakSelf = weak_from_this();
                // Only the kept tiles that drew the arrival's place at its zoom level are drawn
                // again: dropping every tile would draw all the layer's tiles on show again
                // for each one that comes, and load again those no longer kept decoded, whose
                // arrival would start it over, for ever.
                std::weak_ptr<TileOverlayRenderer> weakTiles = tiles;
                // The closure holds only weak references, so a callback kept by the renderer does
                // not keep the view or the renderer alive; once either is gone, an arrival does
                // nothing.
                tiles->setOnTileLoaded([weakSelf, weakTiles](const DecodedTiles::Key& key) {
                    auto self = std::static_pointer_cast<MapView>(weakSelf.lock());
                    auto layer = weakTiles.lock();
                    if (self && layer) {
                        // For each drawn scale, the predicate compares the level the layer would
                        // draw at that many map points per point with the third element of the
                        // key.
                        self->renderer_.redrawArea(
                            TileOverlayRenderer::tileArea(key), [&](double mapPointsPerPoint) {
                                return layer->drawnLevel(mapPointsPerPoint) == std::get<2>(key);
                            });
                        self->setNeedsDisplay();
                        self->scheduleRenderingReport();
                    }
                });
            }
        }
        return entry.renderer;
    }
    return nullptr;
}

void MapView::cancelTileLoadsOutsideView() {
    // Tiles asked for at earlier steps of a zoom or a drag would otherwise hold the layer's
    // fetches while the ones in view wait.
    const MapProjection shown = projection();
    // Only entries whose renderer has already been made get through, because an entry that was
    // never asked has a null renderer and the cast fails.
    for (const auto& entry : overlays_) {
        if (auto tiles = std::dynamic_pointer_cast<TileOverlayRenderer>(entry.renderer)) {
            tiles->cancelLoadsOutside(shown);
        }
    }
}

// False as soon as any overlay can replace the map content, and true when there are no overlays.
bool MapView::drawsOpaqueBounds() const {
    return std::none_of(overlays_.begin(), overlays_.end(), [](const OverlayEntry& entry) {
        return entry.overlay->canReplaceMapContent();
    });
}

void MapView::drawBackground(graphics::GraphicsContext& context, const MapProjection& frame,
                             graphics::UserInterfaceStyle style, MapRenderer::Layers layers) {
    // Any overlay that can replace the map content suppresses the base map, whatever its level and
    // whether or not it has a renderer.
    bool replaced = false;
    for (const auto& entry : overlays_) {
        replaced = replaced || entry.overlay->canReplaceMapContent();
    }
    if (!replaced && layers != MapRenderer::Layers::overTiles) {
        BaseMap::shared()->draw(context, frame, mapType_, style, annotations_.writtenNames());
    }
    // `whole` turns true at the first renderer that draws its whole area and stays true for every
    // overlay after it in drawing order. In kept mode, only the overlays before that renderer are
    // drawn. In overTiles mode, that renderer and every overlay after it are drawn. Any other mode
    // draws them all.
    bool whole = false;
    // Tile layers first (they cover areas), then shapes, road level below label level.
    for (const bool tiles : {true, false}) {
        for (const OverlayLevel level : {OverlayLevel::aboveRoads, OverlayLevel::aboveLabels}) {
            for (const auto& overlay : overlays(level)) {
                if ((dynamic_cast<TileOverlay*>(overlay.get()) != nullptr) != tiles) {
                    continue;
                }
                // This may ask the delegate, so renderers are made lazily, during the first draw
                // that reaches them.
                const auto renderer = rendererForOverlay(overlay);
                if (!renderer) {
                    continue;
                }
                whole = whole || renderer->drawsWholeArea();
                if ((layers == MapRenderer::Layers::kept && whole) ||
                    (layers == MapRenderer::Layers::overTiles && !whole)) {
                    continue;
                }
                const MapRect bounds = overlay->boundingMapRect();
                // Drawn once for each offset in frame.worldOffsets(), each time with the
                // projection shifted by that offset.
                for (const double offset : frame.worldOffsets()) {
                    const MapProjection copy = frame.shifted(offset);
                    // Tile overlays are always drawn. Other overlays are drawn only where their
                    // bounding map rect meets what is visible of the world in the shifted copy.
                    if (tiles || bounds.intersects(copy.visibleInWorld())) {
                        renderer->draw(context, copy);
                    }
                }
            }
        }
    }
}

}  // namespace platform::map
