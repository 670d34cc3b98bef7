#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/map/decoded_tiles.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/tile_overlay.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// How the map draws one overlay. The map asks its delegate for one renderer per overlay
/// and calls draw() for every frame (once per world copy the overlay meets).
class OverlayRenderer {
  public:
    explicit OverlayRenderer(std::shared_ptr<Overlay> overlay) : overlay_(std::move(overlay)) {}
    virtual ~OverlayRenderer() = default;
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    const std::shared_ptr<Overlay>& overlay() const { return overlay_; }
    /// Opacity of the whole drawing, 0...1.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }

    /// Draws the overlay in the map view's space; the base draws nothing.
    virtual void draw(graphics::GraphicsContext& context, const MapProjection& projection);
    /// Whether everything the visible area needs has been drawn (tiles still loading: no).
    virtual bool isComplete() const { return true; }
    /// Whether a drawing depends on the whole area asked for (a scale taken from all it
    /// shows, say): such a drawing cannot be cut into tiles, so the map draws it whole.
    virtual bool drawsWholeArea() const { return false; }

  private:
    std::shared_ptr<Overlay> overlay_;
    double alpha_ = 1.0;
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

/// Stroke and fill of a shape. No colour means that part is not drawn.
class OverlayPathRenderer : public OverlayRenderer {
  public:
    using OverlayRenderer::OverlayRenderer;

    std::optional<graphics::Color> strokeColor;
    std::optional<graphics::Color> fillColor;
    /// In points, whatever the zoom; 0 draws the thinnest visible line.
    double lineWidth = 0;
    LineCap lineCap = LineCap::round;
    LineJoin lineJoin = LineJoin::round;
    /// Alternating dash and gap lengths in points; empty for a solid line.
    std::vector<double> lineDashPattern;

    void draw(graphics::GraphicsContext& context, const MapProjection& projection) override;

  protected:
    /// Adds the shape's path to the context; returns false when there is nothing to draw.
    virtual bool addPath(graphics::GraphicsContext& context,
                         const MapProjection& projection) const = 0;
    /// Whether the path is filled (lines are only stroked).
    virtual bool fills() const { return true; }
};

class Polyline;
class Polygon;
class MultiPolyline;
class MultiPolygon;

/// Draws an overlay of one shape class: a Polyline, a Polygon (holes left open), every line
/// of a MultiPolyline or every area of a MultiPolygon. Lines are only stroked.
template <class Shape>
class ShapeRenderer : public OverlayPathRenderer {
  public:
    using OverlayPathRenderer::OverlayPathRenderer;

  protected:
    bool addPath(graphics::GraphicsContext& context,
                 const MapProjection& projection) const override;
    bool fills() const override {
        return !std::is_same_v<Shape, Polyline> && !std::is_same_v<Shape, MultiPolyline>;
    }
};

using PolylineRenderer = ShapeRenderer<Polyline>;
using PolygonRenderer = ShapeRenderer<Polygon>;
using MultiPolylineRenderer = ShapeRenderer<MultiPolyline>;
using MultiPolygonRenderer = ShapeRenderer<MultiPolygon>;

extern template class ShapeRenderer<Polyline>;
extern template class ShapeRenderer<Polygon>;
extern template class ShapeRenderer<MultiPolyline>;
extern template class ShapeRenderer<MultiPolygon>;

/// Draws the tiles of a TileOverlay at the zoom that fits the frame. Missing tiles are
/// asked for while drawing; each one that arrives (on any thread) is decoded there, within
/// the size of a map tile, kept on the main queue and announced through onTileLoaded with
/// the area it covers, so the map draws that area again. The decoded tiles are kept within
/// kDecodedTileBudget. Loads of tiles that left the view are cancelled (cancelLoadsOutside), so
/// they take no fetch from those in it.
class TileOverlayRenderer : public OverlayRenderer {
  public:
    /// What the decoded tiles of one layer may take: a few screens' worth of 256-pixel tiles.
    static constexpr std::size_t kDecodedTileBudget = std::size_t{64} << 20;

    explicit TileOverlayRenderer(std::shared_ptr<Overlay> overlay);

    void draw(graphics::GraphicsContext& context, const MapProjection& projection) override;
    /// A map that draws its frame in pieces (its kept tiles, the stand-ins ahead) starts each
    /// frame with this: every tile drawn until the next one counts as on screen, and stays
    /// decoded, whatever the budget. Without it, each draw() is a frame of its own.
    void beginFrame();
    bool isComplete() const override { return state_->pending.empty(); }
    /// Cancels the loads of tiles that the map showing `frame` no longer draws: those more
    /// than half a view and two of their own sides away from it, or of a zoom level other
    /// than the frame's, the one finer, and the three coarser ones its stand-ins are drawn
    /// from. A load cancelled by another drawer of the same layer is asked for again at the
    /// next drawing.
    void cancelLoadsOutside(const MapProjection& frame);
    /// Tiles asked for and not yet arrived.
    std::size_t loadsPending() const { return state_->pending.size(); }
    /// Called on the main queue when a requested tile has arrived (or failed), with its key.
    void setOnTileLoaded(std::function<void(const DecodedTiles::Key&)> callback) {
        state_->onTileLoaded = std::move(callback);
    }
    /// Screen scale the tiles are asked for at.
    double contentScaleFactor = 1;

    using TileKey = DecodedTiles::Key;
    /// The decoded tiles kept, by (x, y, z); a tile that came back empty is kept as none.
    const DecodedTiles& tiles() const { return state_->tiles; }
    /// The area of the world a tile covers (map points).
    static MapRect tileArea(const TileKey& key);
    /// The zoom level whose tiles a drawing at this scale draws.
    std::int64_t drawnLevel(double mapPointsPerPoint) const;
    /// The zoom level whose tiles fit a frame: a tile's pixels about one device pixel.
    static std::int64_t zoomLevel(const MapProjection& projection, double tileSize,
                                  std::int64_t minimumZ, std::int64_t maximumZ);

  private:
    /// Shared with the loads in flight, which may end after the renderer is gone.
    struct State {
        DecodedTiles tiles{kDecodedTileBudget};
        /// Tiles asked for, by the number of the load: the answer of a load cancelled before
        /// the tile was asked for again is not this one's.
        std::map<TileKey, std::uint64_t> pending;
        std::uint64_t lastLoad = 0;
        std::function<void(const TileKey&)> onTileLoaded;
    };
    /// The zoom level whose tiles a frame draws.
    std::int64_t zoomLevel(const TileOverlay& layer, const MapProjection& projection) const;
    void request(const TileKey& key);

    std::shared_ptr<State> state_;
    /// The map begins the frames (beginFrame), not each draw().
    bool framedByMap_ = false;
};

}  // namespace platform::map
