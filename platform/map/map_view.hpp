#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/main_queue.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/map/annotation.hpp"
#include "platform/map/annotation_layout.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/callout_placement.hpp"
#include "platform/map/cluster_annotation.hpp"
#include "platform/map/coordinate_region.hpp"
#include "platform/map/map_camera.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_renderer.hpp"
#include "platform/map/map_type.hpp"
#include "platform/map/map_view_delegate.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/ui/view.hpp"

namespace platform::map {

class CalloutView;

/// The map: a view showing a region of the Web-Mercator world with the base map, overlays
/// drawn by their renderers, annotation views and the user's location. It puts together
/// its parts: the camera (where it looks), the annotation layout (which views show where),
/// the renderer (how a frame is drawn) and the user's input (in map_view_input.cpp).
///
/// The region is a centre and a zoom (map points per view point); any rectangle or region
/// asked for is fitted to the view's aspect, and the map never shows more than the world's
/// height. It repeats east and west.
///
/// Annotation views exist for the annotations in or near the visible area: they are made
/// (through the delegate) when the map lays itself out, which the renderer does before it
/// draws, or on updateAnnotationViews(); views that leave the area go to the reuse pool of
/// their identifier. Views are subviews of an annotation container, two levels below the
/// map (so the map is a marker's third superview).
class MapView : public ui::View {
  public:
    using ViewFactory = AnnotationLayout::ViewFactory;

    MapView();
    explicit MapView(const graphics::Rect& frame);
    ~MapView() override;
    std::string className() const override { return "MapView"; }

    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Region -------------------------------------------------------------------------------
    MapRect visibleMapRect() const;
    void setVisibleMapRect(const MapRect& rect, bool animated = false);
    /// Shows `rect` with at least `padding` points around it.
    void setVisibleMapRect(const MapRect& rect, const graphics::EdgeInsets& padding, bool animated);
    /// The rectangle the map would show when asked for `rect`.
    MapRect mapRectThatFits(const MapRect& rect) const;
    CoordinateRegion region() const;
    void setRegion(const CoordinateRegion& region, bool animated = false);
    /// The region the map would show when asked for `region`: same centre, the span grown
    /// to the view's aspect.
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    location::Coordinate centerCoordinate() const;
    void setCenterCoordinate(location::Coordinate center, bool animated = false);
    /// Map points per view point.
    double mapPointsPerPoint() const;
    /// The camera's heading in degrees; the map is always drawn north up.
    double cameraHeading() const { return 0; }

    // Conversions (in the map's space, or another view's) ----------------------------------
    graphics::Point convertCoordinate(location::Coordinate coordinate,
                                      const ui::View* toView = nullptr) const;
    /// Also for points outside the view.
    location::Coordinate convertPoint(graphics::Point point,
                                      const ui::View* fromView = nullptr) const;
    graphics::Point pointForMapPoint(MapPoint point) const;
    MapPoint mapPointForPoint(graphics::Point point) const;
    /// How map points land in the view for the current region.
    MapProjection projection() const;

    // Settings -----------------------------------------------------------------------------
    MapType mapType() const { return mapType_; }
    void setMapType(MapType type) {
        mapType_ = type;
        invalidateRendering();
    }
    bool isRotateEnabled() const { return rotateEnabled_; }
    void setRotateEnabled(bool enabled) { rotateEnabled_ = enabled; }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPitchEnabled() const { return pitchEnabled_; }
    void setPitchEnabled(bool enabled) { pitchEnabled_ = enabled; }
    bool showsCompass() const { return showsCompass_; }
    void setShowsCompass(bool shows) { showsCompass_ = shows; }
    bool showsScale() const { return showsScale_; }
    void setShowsScale(bool shows) { showsScale_ = shows; }
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows) { showsUserLocation_ = shows; }
    /// The device's position as the map shows it (the owner feeds it from the location
    /// manager); drawn as a blue dot when showsUserLocation is on.
    const std::optional<location::Coordinate>& userLocation() const { return userLocation_; }
    void setUserLocation(std::optional<location::Coordinate> coordinate) {
        userLocation_ = coordinate;
    }
    bool isUserLocationVisible() const;

    // Annotations --------------------------------------------------------------------------
    void addAnnotation(const std::shared_ptr<Annotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    /// In the order they were added.
    std::vector<std::shared_ptr<Annotation>> annotations() const;
    std::size_t annotationCount() const { return annotations_.count(); }
    /// The view shown for an annotation (or a cluster); none when it has none now.
    std::shared_ptr<AnnotationView> viewForAnnotation(
        const std::shared_ptr<Annotation>& annotation) const;

    /// Registers how views of an identifier are made, for the dequeue that always answers.
    void registerAnnotationViewClass(const std::string& reuseIdentifier, ViewFactory factory);
    /// A view waiting for reuse under the identifier; none when there is none.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(
        const std::string& reuseIdentifier);
    /// A waiting view given the annotation, else a new one of the registered class; throws
    /// std::logic_error for an identifier that was never registered.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(
        const std::string& reuseIdentifier, const std::shared_ptr<Annotation>& annotation);
    /// Views waiting for reuse under the identifier.
    std::size_t reusableViewCount(const std::string& reuseIdentifier) const;

    void selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);
    std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;

    /// Makes, moves, clusters and recycles annotation views for the current region.
    void updateAnnotationViews();
    /// The views shown, in drawing order (bottom first).
    std::vector<std::shared_ptr<AnnotationView>> annotationViews() const;
    /// Whether a view below the required display priority is not shown because it overlaps
    /// a view of a higher priority.
    bool isHiddenByCollision(const AnnotationView& view) const;
    /// The clusters shown now.
    std::vector<std::shared_ptr<ClusterAnnotation>> clusterAnnotations() const;

    // Overlays -----------------------------------------------------------------------------
    void addOverlay(const std::shared_ptr<Overlay>& overlay,
                    OverlayLevel level = OverlayLevel::aboveLabels);
    void addOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays,
                     OverlayLevel level = OverlayLevel::aboveLabels);
    void removeOverlay(const std::shared_ptr<Overlay>& overlay);
    void removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays);
    /// All overlays, the road level first, each level in the order added.
    std::vector<std::shared_ptr<Overlay>> overlays() const;
    std::vector<std::shared_ptr<Overlay>> overlays(OverlayLevel level) const;
    /// The renderer of an overlay of the map (asked of the delegate once); none otherwise.
    std::shared_ptr<OverlayRenderer> rendererForOverlay(const std::shared_ptr<Overlay>& overlay);

    // The user (simulated) -----------------------------------------------------------------
    /// A tap: selects the topmost annotation view under the point, else deselects; a tap
    /// on the callout's accessory control sends it to the delegate.
    void userTap(graphics::Point point);
    /// A drag by (dx, dy) points (the map follows the finger).
    void userPan(double dx, double dy);
    /// A pinch: zooms in by `factor` (below 1: out) around the centre, or around `anchor`
    /// (a point of the view that stays over the same place).
    void userZoom(double factor);
    void userZoom(double factor, graphics::Point anchor);
    /// A pointer's drag pans, its wheel zooms around the pointer (towards the content's end:
    /// out), as the user's fingers do.
    bool pointerDragged(graphics::Point delta) override;
    bool pointerScrolled(graphics::Point point, graphics::Point delta) override;
    /// The finger: lifted where it touched, it taps (see userTap); moved, it pans.
    bool touchBegan(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;

    // Drawing ------------------------------------------------------------------------------
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void layoutSubviews() override;
    /// Off the screen the map keeps only the tiles it showed last.
    void didMoveToWindow() override;
    /// The base map paints every pixel, unless an overlay replaces it.
    bool drawsOpaqueBounds() const override;
    void describe(ui::ViewDescription& out) const override;
    /// The base map and the overlays are kept as tiles once drawn; a renderer whose
    /// look changed after it was first drawn asks for a new drawing through this.
    void invalidateRendering() { ++contentVersion_; }
    /// Draws the annotation views (the container calls it).
    void drawAnnotations(graphics::GraphicsContext& context);
    /// The callout shown for the selected view, if any.
    std::shared_ptr<CalloutView> calloutView() const { return callout_; }

  private:
    /// Annotation views a frame makes at most while the hand moves the map, after it, and
    /// while the map fills for the first time: about 2 ms of a frame from the reuse pools,
    /// 10 ms made anew.
    static constexpr std::size_t kViewsMadePerFrame = 1000;
    /// Views still missing after a layout wait this long for a frame to make them (two
    /// display beats), then are made without one if no frame drew the map meanwhile.
    static constexpr double kDeferredViewsWithoutFrameSeconds = 2.0 / 60;

    struct OverlayEntry {
        std::shared_ptr<Overlay> overlay;
        OverlayLevel level = OverlayLevel::aboveLabels;
        std::shared_ptr<OverlayRenderer> renderer;
        bool asked = false;
    };

    /// When the views follow a new region: at once, or in the next frame's layout pass.
    enum class RegionLayout { now, nextFrame };
    void changeRegion(const MapRect& requested, bool animated,
                      RegionLayout layout = RegionLayout::now);
    void showCallout(const std::shared_ptr<AnnotationView>& view);
    /// Moves the map, before `view` is selected, so far as its callout needs to show whole
    /// and clear of the views drawn over the map.
    void revealCallout(AnnotationView& view);
    /// The map's bounds and what the views drawn over it (later siblings of the map or of a
    /// view that holds it) cover of them: the callout's room.
    CalloutRoom calloutRoom() const;
    /// Keeps the callout over the selected view.
    void presentCallout();
    void hideCallout();
    void scheduleRenderingReport();
    /// Lets the tile layers drop the loads of tiles the map no longer shows.
    void cancelTileLoadsOutsideView();
    /// While the map rests in a window, draws the tiles that stand in when it moves, one
    /// per turn of the main queue.
    void scheduleTilesAhead();
    /// Draws the given layers of the background (see MapRenderer::Layers).
    void drawBackground(graphics::GraphicsContext& context, const MapProjection& frame,
                        graphics::UserInterfaceStyle style, MapRenderer::Layers layers);
    /// Lays the annotation views out, making at most what `budget` allows of those that come
    /// (without one, a map that shows no view but selected ones makes one per spot first when
    /// more than kViewsMadePerFrame come).
    void layOutAnnotationViews(std::optional<AnnotationLayout::ViewBudget> budget);
    /// A zoom or a pan by the user draws few tiles a frame until it comes to rest.
    void movedByUser();
    /// Lets go of the views waiting for reuse past a few, some thousands a turn of the main
    /// queue, then hands their memory back.
    void dropSurplusViews();
    /// Hands the memory of the views let go from the reuse pools back to the system, once
    /// there were many and the map has been left alone for a few seconds.
    void returnDroppedViewsMemory();

    std::weak_ptr<MapViewDelegate> delegate_;
    MapCamera camera_;

    MapType mapType_ = MapType::standard;
    bool rotateEnabled_ = true;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    bool pitchEnabled_ = true;
    bool showsCompass_ = true;
    bool showsScale_ = false;
    bool showsUserLocation_ = false;
    std::optional<location::Coordinate> userLocation_;

    std::shared_ptr<ui::View> contentView_;
    AnnotationLayout annotations_;
    std::vector<OverlayEntry> overlays_;
    std::shared_ptr<CalloutView> callout_;
    std::shared_ptr<bool> reportPending_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> tilesAheadPending_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> dropPending_ = std::make_shared<bool>(false);
    /// What the last rendering report was about.
    struct RenderingReport {
        MapRect visible;
        double mapPointsPerPoint = 1;
        std::uint64_t contentVersion = 0;
        std::size_t overlays = 0;
        bool complete = true;
        friend bool operator==(const RenderingReport&, const RenderingReport&) = default;
    };
    std::optional<RenderingReport> lastReport_;

    std::uint64_t contentVersion_ = 0;
    /// The markers' written names the background was last drawn around.
    std::uint64_t writtenNamesDrawn_ = 0;
    /// Counts the frames that drew the markers (a window's frames, not a headless run's).
    std::uint64_t annotationDraws_ = 0;
    MapRenderer renderer_;
    core::DelayedCall motionRest_;
    /// The heap's trim, waiting for the map to be left alone; owed once many views went.
    core::DelayedCall heapTrim_;
    bool trimOwed_ = false;
    /// The touch on the map has panned it since it began (so its end is no tap).
    bool panned_ = false;
    /// The user's hand moved the map and it has not come to rest yet.
    bool handMoving_ = false;
};

}  // namespace platform::map
