#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/user_interface_style.hpp"
#include "platform/map/composed_background.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_tile_cache.hpp"
#include "platform/map/map_type.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

class AnnotationLayout;
class AnnotationView;

/// Draws a map's frames: the background (base map and overlays) kept as tiles, scaled
/// from tiles it has while the map moves, and the annotation views blended from their kept
/// images. The drawing library stays behind this class: the map view hands it a context.
class MapRenderer {
  public:
    /// The background's layers in drawing order, split at the first overlay drawn whole:
    /// those below it are kept as tiles, it and those above are drawn on every frame.
    enum class Layers { all, kept, overTiles };
    /// Draws the given layers of the background of an area into a context whose user space
    /// is view points.
    using LayerPainter =
        std::function<void(graphics::GraphicsContext&, const MapProjection&, Layers)>;
    /// What the background shows besides the region; another look draws every tile anew.
    struct Look {
        MapType type = MapType::standard;
        graphics::UserInterfaceStyle style = graphics::UserInterfaceStyle::light;
        std::uint64_t version = 0;
        std::shared_ptr<const void> baseMap;
        /// The background paints every pixel.
        bool opaque = true;
    };

    MapRenderer();
    ~MapRenderer();
    MapRenderer(const MapRenderer&) = delete;
    MapRenderer& operator=(const MapRenderer&) = delete;

    /// Draws the background of `frame` in a view of `size` points. True while tiles
    /// stand in scaled for some still to be drawn: another frame should follow.
    bool drawBackground(graphics::GraphicsContext& context, const MapProjection& frame,
                        graphics::Size size, const Look& look, const LayerPainter& paint);
    /// For a map at rest, draws one of the coarser tiles that stand in for missing ones
    /// when a pan or a zoom leaves from here (a moving frame without them draws them
    /// itself: a tile at world zoom takes tens of milliseconds). False when none is left
    /// to draw, or the map moves.
    bool drawStandInAhead(const MapProjection& frame, const LayerPainter& paint);
    /// Whether the map rests where drawStandInAhead() may have tiles to draw.
    bool mayDrawStandInsAhead(const MapProjection& frame) const;
    /// Draws the annotation views shown in `visible`.
    void drawAnnotations(graphics::GraphicsContext& context, const AnnotationLayout& layout,
                         const graphics::Rect& visible);

    /// The user zooms: frames share the tiles of whole zoom levels, drawing only a few.
    void zoomStarted();
    /// The user pans: frames draw only a few missing tiles, and show coarser tiles scaled
    /// for the rest.
    void panStarted();
    /// The zoom or the pan came to rest: frames draw the tiles of the map's own scale a few
    /// at a time.
    void motionEnded();
    /// The program set the region: the next frame is drawn crisp at once.
    void regionSet();
    struct Motion {
        bool zooming = false;
        bool panning = false;
        bool sharpening = false;
    };
    Motion motion() const { return motion_; }
    /// Device pixels per point of the last frame drawn, if one was.
    std::optional<double> deviceScale() const {
        return tileLook_ ? std::optional(tileLook_->deviceScale) : std::nullopt;
    }
    void setMotion(Motion motion) { motion_ = motion; }

    /// What a layer draws over `area` (map points) changed, a tile of it having arrived: the
    /// tiles there are drawn again, those in view by the next frame, the stand-ins ahead after
    /// it; the rest of the map is kept as drawn.
    /// Only tiles whose scale `drawnThere` picks (map points per view point) are drawn again.
    void redrawArea(const MapRect& area, const std::function<bool(double)>& drawnThere);

    /// Off the screen the map keeps only the tiles it showed last.
    void keepLastFrameOnly() {
        tiles_.keepLastFrameOnly();
        composed_.clear();
    }

  private:
    /// What a frame draws of each shown view, noted in one pass over the views.
    struct Drawn {
        AnnotationView* view;
        double x;  // the frame's middle
        double y;
        std::uint32_t sprite;  // of notedImages_, blended by the compositor, unless none
        bool throughCairo;     // its image drawn by the context (see-through view)
        bool layers;
    };
    /// What toDraw_ was noted from: while it stands, a frame draws from the notes alone.
    struct NotesInputs {
        std::uint64_t changes = 0;
        std::uint64_t layouts = 0;
        std::uint64_t layerChanges = 0;
        graphics::Rect visible;
        std::size_t views = 0;
        friend bool operator==(const NotesInputs&, const NotesInputs&) = default;
    };
    /// Draws the background's layers from the tiles; true while another frame should follow.
    bool drawLayers(graphics::GraphicsContext& context, const MapProjection& frame,
                    const MapTileCache::Look& look, const LayerPainter& paint);
    /// Notes in toDraw_ what each shown view draws, in drawing order.
    void noteDrawnViews(const AnnotationLayout& layout, const graphics::Rect& visible,
                        std::uint64_t layerChanges);

    /// The base map and the overlays, kept as tiles per resolution.
    MapTileCache tiles_{0};
    /// The background of the map at rest, and the key of the last frame drawn at rest.
    ComposedBackground composed_;
    std::optional<ComposedBackground::Key> lastRestingKey_;
    Motion motion_;
    /// The tiles' look of the last frame drawn.
    std::optional<MapTileCache::Look> tileLook_;
    /// Where the stand-ins were all drawn ahead last.
    struct AheadKey {
        MapRect visible;
        double mapPointsPerPoint = 1;
        MapTileCache::Look look;
        friend bool operator==(const AheadKey&, const AheadKey&) = default;
    };
    std::optional<AheadKey> aheadDone_;
    std::vector<Drawn> toDraw_;
    std::optional<NotesInputs> noted_;
    /// The images of the notes' sprites, by sprite number, for the next frame's compositor.
    std::vector<graphics::Image> notedImages_;
    std::vector<std::uint32_t> spriteOfNoted_;
};

}  // namespace platform::map
