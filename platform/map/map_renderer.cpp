#include "platform/map/map_renderer.hpp"

#include <algorithm>

#include <cairo.h>

#include "platform/core/clock.hpp"
#include "platform/graphics/animation_layer.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/map/annotation_layout.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/marker_compositor.hpp"

namespace platform::map {

namespace {

/// The background's tiles may take this many screens of pixels (the zoom levels a wheel
/// zoom crosses), and at least kMinimumTileBytes.
constexpr double kTileScreens = 10;
constexpr std::size_t kMinimumTileBytes = std::size_t{32} << 20;
/// What drawing missing tiles may take of a frame while the map sharpens after a move: with
/// the scaled tiles and the markers, a frame of a phone's or a tablet's map of 10,000 markers
/// then stays within a display refresh (16.7 ms). While the hand still moves the map, a frame
/// draws none of them (a tile takes several milliseconds, and the first of a frame would go
/// whatever it costs): kept tiles of other levels stand in, scaled.
constexpr double kTileBudgetSeconds = 0.002;

}  // namespace

MapRenderer::MapRenderer() = default;
MapRenderer::~MapRenderer() = default;

void MapRenderer::zoomStarted() {
    motion_.zooming = true;
}

void MapRenderer::panStarted() {
    motion_.panning = true;
}

void MapRenderer::motionEnded() {
    motion_ = {.zooming = false, .panning = false, .sharpening = true};
}

void MapRenderer::regionSet() {
    motion_ = {};
}

bool MapRenderer::drawBackground(graphics::GraphicsContext& context, const MapProjection& frame,
                                 graphics::Size size, const Look& look, const LayerPainter& paint) {
    double scale = 1;
    double ignored = 0;
    cairo_user_to_device_distance(context.cairo(), &scale, &ignored);
    // The base map and the overlays change only with the zoom and the content: they are kept
    // as tiles of device pixels, which a moved map copies from their new places. Room for a
    // few zoom levels around the view's, which a wheel zoom goes through.
    const double screenBytes = size.width * size.height * scale * scale * 4;
    tiles_.setByteLimit(std::max(
        kMinimumTileBytes, static_cast<std::size_t>(std::max(0.0, screenBytes * kTileScreens))));
    const MapTileCache::Look tileLook{scale,        look.type,    look.style,
                                      look.version, look.baseMap, look.opaque};
    tileLook_ = tileLook;
    // A map at rest is drawn again for its markers while its background stays the same: the
    // background is composed once, on the second frame of the same region (a region passed
    // through on the way elsewhere is not worth the extra copy), and copied from then on.
    const bool resting = !motion_.zooming && !motion_.panning && !motion_.sharpening;
    const ComposedBackground::Key key{frame.visible, frame.mapPointsPerPoint, size, tileLook};
    if (!resting) {
        lastRestingKey_.reset();
    } else if (composed_.copy(context, key)) {
        return false;
    } else if (lastRestingKey_ == key) {
        const auto complete =
            composed_.compose(context, key, [&](graphics::GraphicsContext& drawing) {
                return !drawLayers(drawing, frame, tileLook, paint);
            });
        if (complete) {
            return !*complete;
        }
    }
    if (resting) {
        lastRestingKey_ = key;
    }
    return drawLayers(context, frame, tileLook, paint);
}

bool MapRenderer::drawLayers(graphics::GraphicsContext& context, const MapProjection& frame,
                             const MapTileCache::Look& look, const LayerPainter& paint) {
    const double resolution = motion_.zooming
                                  ? MapTileCache::levelResolution(frame, look.deviceScale)
                                  : MapTileCache::frameResolution(frame, look.deviceScale);
    // While the user zooms or pans, and while the map sharpens after that, a frame draws
    // only a few tiles and shows the rest from tiles it has, scaled, until a later frame.
    const bool handMoving = motion_.zooming || motion_.panning;
    const bool moving = handMoving || motion_.sharpening;
    const bool drawn = tiles_.draw(
        context, frame, resolution, look,
        [&](graphics::GraphicsContext& drawing, const MapProjection& area) {
            paint(drawing, area, Layers::kept);
        },
        moving ? std::optional(MapTileCache::Motion{handMoving ? 0 : kTileBudgetSeconds})
               : std::nullopt);
    if (!drawn) {
        paint(context, frame, Layers::all);
        return false;
    }
    paint(context, frame, Layers::overTiles);
    if (moving && !tiles_.complete()) {
        return true;
    }
    if (!motion_.zooming && !motion_.panning) {
        motion_.sharpening = false;
    }
    return false;
}

void MapRenderer::redrawArea(const MapRect& area, const std::function<bool(double)>& drawnThere) {
    tiles_.dropTilesIn(area, drawnThere);
    composed_.clear();
    aheadDone_.reset();
}

bool MapRenderer::mayDrawStandInsAhead(const MapProjection& frame) const {
    return !motion_.zooming && !motion_.panning && !motion_.sharpening && tileLook_ &&
           !(aheadDone_ == AheadKey{frame.visible, frame.mapPointsPerPoint, *tileLook_});
}

bool MapRenderer::drawStandInAhead(const MapProjection& frame, const LayerPainter& paint) {
    if (!mayDrawStandInsAhead(frame)) {
        return false;
    }
    const MapTileCache::Look& tileLook = *tileLook_;
    const double scale = tileLook.deviceScale;
    // Half a view around it, at the stand-in levels of the frame's own resolution and of
    // the zoom level a zoom starts from (mostly the same).
    const MapRect area =
        frame.visible.insetBy(-frame.visible.size.width / 2, -frame.visible.size.height / 2);
    const auto painter = [&](graphics::GraphicsContext& drawing, const MapProjection& part) {
        paint(drawing, part, Layers::kept);
    };
    const double own = MapTileCache::parentResolution(MapTileCache::frameResolution(frame, scale));
    const double level =
        MapTileCache::parentResolution(MapTileCache::levelResolution(frame, scale));
    if (tiles_.drawAhead(area, own, tileLook, painter) ||
        (level != own && tiles_.drawAhead(area, level, tileLook, painter))) {
        return true;
    }
    aheadDone_ = AheadKey{frame.visible, frame.mapPointsPerPoint, tileLook};
    return false;
}

void MapRenderer::noteDrawnViews(const AnnotationLayout& layout, const graphics::Rect& visible,
                                 std::uint64_t layerChanges) {
    toDraw_.clear();
    notedImages_.clear();
    // The sprite numbers of the images noted, found by their bitmap (markers share a few
    // dozen), the last one tried first.
    std::size_t lastImage = 0;
    auto spriteOf = [&](const graphics::Image& image) {
        const auto* surface = image.surface();
        if (surface == nullptr) {
            return MarkerCompositor::kNoSprite;
        }
        if (lastImage < notedImages_.size() && notedImages_[lastImage].surface() == surface) {
            return static_cast<std::uint32_t>(lastImage);
        }
        lastImage = 0;
        while (lastImage < notedImages_.size() && notedImages_[lastImage].surface() != surface) {
            ++lastImage;
        }
        if (lastImage == notedImages_.size()) {
            notedImages_.push_back(image);
        }
        return static_cast<std::uint32_t>(lastImage);
    };
    auto note = [&](AnnotationView* view) {
        if (view->isHidden() || view->alpha() <= 0 || view->hiddenByCollision_) {
            return;
        }
        const graphics::Rect frame = view->frame();
        if (!frame.insetBy(-AnnotationLayout::kViewMargin, -AnnotationLayout::kViewMargin)
                 .intersects(visible)) {
            return;
        }
        if (view->layersReadAt_ != layerChanges) {
            view->hasSublayers_ = view->hasLayers();
            view->layersReadAt_ = layerChanges;
        }
        const auto& image = view->markerImage();
        const bool blended = image && view->alpha() >= 1;
        if (!blended && !image && !view->hasSublayers_) {
            return;
        }
        toDraw_.push_back({view, frame.midX(), frame.midY(),
                           blended ? spriteOf(*image) : MarkerCompositor::kNoSprite,
                           !blended && image, view->hasSublayers_});
    };
    // One pass over the views (scattered over the heap, so fetched a few views ahead) checks
    // their order and notes what each draws.
    const std::vector<AnnotationView*>& order = layout.drawOrderUnchecked();
    bool sorted = true;
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size()) {
            const AnnotationView* ahead = order[i + kAhead];
            prefetchAnnotationView(ahead);
            __builtin_prefetch(&ahead->image_);
        }
        sorted = sorted && (i == 0 || !AnnotationLayout::drawsBelow(order[i], order[i - 1]));
        note(order[i]);
    }
    if (!sorted) {
        toDraw_.clear();
        for (AnnotationView* view : layout.drawOrder()) {
            note(view);
        }
    }
}

void MapRenderer::drawAnnotations(graphics::GraphicsContext& context,
                                  const AnnotationLayout& layout, const graphics::Rect& visible) {
    const core::Date now = core::now();
    const std::uint64_t layerChanges = graphics::AnimationLayer::treeChanges();
    // A frame reads the views only when something of them changed since the notes were
    // taken (views count their changes; a layout sets flags of theirs); otherwise it draws
    // from the notes alone, without fetching thousands of views from memory.
    const NotesInputs inputs{layout.changes(), layout.layouts(), layerChanges, visible,
                             layout.drawOrderUnchecked().size()};
    if (!(noted_ == inputs)) {
        noteDrawnViews(layout, visible, layerChanges);
        noted_ = inputs;
    }
    // Markers are blended straight into the bitmap; anything else Cairo draws waits until
    // the blending so far is handed back to Cairo.
    std::optional<MarkerCompositor> compositor;
    compositor.emplace(context);
    spriteOfNoted_.clear();
    for (const graphics::Image& image : notedImages_) {
        spriteOfNoted_.push_back(compositor->spriteOf(image));
    }
    for (const Drawn& drawn : toDraw_) {
        AnnotationView* view = drawn.view;
        if (drawn.sprite != MarkerCompositor::kNoSprite) {
            compositor->drawSprite(spriteOfNoted_[drawn.sprite], {drawn.x, drawn.y});
        } else if (drawn.throughCairo) {
            const auto& image = view->markerImage();
            compositor->drawWithCairo([&] {
                const graphics::Size size = image->size();
                const graphics::Point origin{drawn.x - size.width / 2, drawn.y - size.height / 2};
                context.drawImage(*image, {origin, size}, graphics::BlendMode::normal,
                                  view->alpha());
            });
        }
        if (drawn.layers) {
            compositor->drawWithCairo([&] {
                const graphics::Rect frame = view->frame();
                context.saveGState();
                context.translate(frame.x(), frame.y());
                view->drawLayers(context, now);
                context.restoreGState();
            });
        }
    }
}

}  // namespace platform::map
