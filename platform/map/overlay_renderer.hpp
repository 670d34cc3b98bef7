#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/map/decoded_tiles.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/tile_load_queue.hpp"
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
/// asked for while drawing, and a decoded tile of a coarser level stands in for them, scaled,
/// until they come. The layer is asked for a few tiles at a time (`TileLoadQueue`): those of
/// the level the map shows first, those on show before those around, nearest its middle
/// first; a tile whose load failed is asked again only after a back-off. Each one that
/// arrives (on any thread) is decoded there, within the size of a map tile, kept on the main
/// queue and announced through onTileLoaded with the area it covers, so the map draws that
/// area again. The decoded tiles are kept within kDecodedTileBudget. Loads of tiles that the map no
/// longer draws are cancelled (cancelLoadsOutside), so they take no fetch from those it does.
class TileOverlayRenderer : public OverlayRenderer {
  public:
    /// What the decoded tiles of one layer may take: a few screens' worth of 256-pixel tiles.
    static constexpr std::size_t kDecodedTileBudget = std::size_t{64} << 20;
    /// How many levels coarser a decoded tile may be to stand in for a missing one: those of
    /// the level before a zoom of a few steps, scaled up to 16 times.
    static constexpr std::int64_t kStandInLevelsUp = 4;

    explicit TileOverlayRenderer(std::shared_ptr<Overlay> overlay);
    ~TileOverlayRenderer() override;

    void draw(graphics::GraphicsContext& context, const MapProjection& projection) override;
    /// A map that draws its frame in pieces (its kept tiles, the stand-ins ahead) starts each
    /// frame with this, with what the frame shows: every tile drawn until the next one counts
    /// as on screen, and stays decoded, whatever the budget; the tiles it lacks are asked for
    /// once the frame ends (cancelLoadsOutside), the best first. Without it, each draw() is a
    /// frame of its own and asks at its end.
    void beginFrame(const MapProjection& shown);
    bool isComplete() const override { return state_->loads.empty(); }
    /// Ends the frame that `frame` shows: drops the tiles that the map showing it no longer
    /// draws and cancels their loads: those more than half a view and two of their own sides
    /// away from it, or of a zoom level other than the frame's, the one finer, and the two
    /// coarser ones its stand-ins ahead are drawn from (two and three levels up); then asks
    /// for the tiles it lacks, the best first. A load cancelled by another drawer of the same layer
    /// is asked for again at the next drawing.
    void cancelLoadsOutside(const MapProjection& frame);
    /// Tiles wanted and not yet arrived: those asked of the layer and those waiting their turn.
    std::size_t loadsPending() const { return state_->loads.size(); }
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
        TileLoadQueue loads;
        std::function<void(const TileKey&)> onTileLoaded;
        /// Tiles drawn missing with no coarser one to stand in: a coarser one that arrives is
        /// announced for them too, so that the map draws them again with it.
        std::set<TileKey> bare;
        /// What loads are asked with, for those started as others end.
        std::weak_ptr<Overlay> layer;
        double contentScaleFactor = 1;
    };
    /// Asks the layer for the best tiles waiting, as many as have places.
    static void startLoads(const std::shared_ptr<State>& state);
    /// Announces the tiles drawn bare that `arrived` now stands in for.
    static void announceStandIn(State& state, const TileKey& arrived);
    /// The zoom level whose tiles a frame draws.
    std::int64_t zoomLevel(const TileOverlay& layer, const MapProjection& projection) const;
    TileLoadQueue::View viewOf(const TileOverlay& layer, const MapProjection& shown) const;
    /// Draws the part of the nearest coarser decoded tile that covers `key`; false when none
    /// is kept.
    bool drawStandIn(graphics::GraphicsContext& context, const MapProjection& projection,
                     const TileOverlay& layer, const TileKey& key);
    void startLoads();

    std::shared_ptr<State> state_;
    /// The map begins the frames (beginFrame), not each draw().
    bool framedByMap_ = false;
    /// Between beginFrame and cancelLoadsOutside: the frame's tiles are asked at its end.
    bool inFrame_ = false;
};

}  // namespace platform::map
