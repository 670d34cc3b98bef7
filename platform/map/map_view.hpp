#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <cairo.h>

#include "platform/core/main_queue.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/map/annotation.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/cluster_annotation.hpp"
#include "platform/map/coordinate_region.hpp"
#include "platform/map/frame_grid.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_tile_cache.hpp"
#include "platform/map/map_type.hpp"
#include "platform/map/map_view_delegate.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/ui/view.hpp"

namespace platform::map {

class CalloutView;

/// The map: a view showing a region of the Web-Mercator world with the base map, overlays
/// drawn by their renderers, annotation views and the user's location.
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
    using ViewFactory = std::function<std::shared_ptr<AnnotationView>(
        std::shared_ptr<Annotation> annotation, const std::string& reuseIdentifier)>;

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
    std::size_t annotationCount() const { return entries_.size(); }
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
    struct Entry {
        std::shared_ptr<Annotation> annotation;
        std::shared_ptr<AnnotationView> view;
        std::uint64_t order = 0;
        bool selected = false;
        /// The map point of the coordinate last seen (projected once, not every frame).
        bool placed = false;
        /// The annotation's coordinate never changes (read once).
        bool fixed = false;
        location::Coordinate coordinate;
        MapPoint point;
    };
    struct OverlayEntry {
        std::shared_ptr<Overlay> overlay;
        OverlayLevel level = OverlayLevel::aboveLabels;
        std::shared_ptr<OverlayRenderer> renderer;
        bool asked = false;
    };

    void changeRegion(const MapRect& requested, bool animated);
    MapRect fitted(const MapRect& rect) const;
    void applyRequest();
    std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<Annotation>& annotation);
    void attachView(Entry& entry, std::shared_ptr<AnnotationView> view,
                    std::vector<std::shared_ptr<AnnotationView>>& added);
    void recycle(const std::shared_ptr<AnnotationView>& view);
    void placeView(AnnotationView& view, location::Coordinate coordinate) const;
    void placeView(AnnotationView& view, MapPoint point) const;
    void placeView(AnnotationView& view, MapPoint point, const MapRect& shown,
                   double mapPointsPerPoint) const;
    /// The container's views in drawing order, bottom first.
    const std::vector<AnnotationView*>& drawOrder() const;
    /// The same, as last put in order (not checked again).
    const std::vector<AnnotationView*>& drawOrderUnchecked() const;
    /// What the drawing order compares of a view.
    struct OrderKey {
        float priority;
        double midY;
        std::uint32_t index;
        /// Higher priority above; at equal priority the southern view is above (nearer).
        bool below(const OrderKey& other) const {
            return priority != other.priority ? priority < other.priority : midY < other.midY;
        }
    };
    static OrderKey orderKey(const AnnotationView* view, std::uint32_t index);
    static bool drawsBelow(const AnnotationView* a, const AnnotationView* b);
    /// Groups clusterCandidates_ into clusters; whether a cluster view is below the required
    /// display priority.
    bool updateClusters(std::vector<std::shared_ptr<AnnotationView>>& added);
    void collectClusterCandidates();
    /// Hides views that give way to others (only needed once some view may: `optional`).
    void updateCollisions(bool optional);
    void showCallout(const std::shared_ptr<AnnotationView>& view);
    /// Keeps the callout over the selected view.
    void presentCallout();
    void hideCallout();
    void scheduleRenderingReport();
    Entry* findEntry(const Annotation* annotation);
    /// Something a layout or a frame reads of the markers changed (the views count their
    /// own changes into the same count).
    void markersChanged() { ++*markerChanges_; }
    /// Notes in toDraw_ what each shown view draws, in drawing order.
    void noteDrawnViews(const graphics::Rect& visible, std::uint64_t layerChanges);

    std::weak_ptr<MapViewDelegate> delegate_;
    MapRect requested_ = MapRect::world();
    MapPoint center_{kMapWorldSize / 2, kMapWorldSize / 2};
    double scale_ = 1;
    graphics::Size fittedSize_;

    MapType mapType_ = MapType::standard;
    bool rotateEnabled_ = true;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    bool pitchEnabled_ = true;
    bool showsCompass_ = true;
    bool showsScale_ = false;
    bool showsUserLocation_ = false;
    std::optional<location::Coordinate> userLocation_;

    std::vector<Entry> entries_;
    std::unordered_map<const Annotation*, std::size_t> index_;
    /// Annotations whose coordinate may change, so a layout reads them every time.
    std::size_t movingAnnotations_ = 0;
    /// Counts changes to the markers and their views (see markersChanged()).
    std::shared_ptr<std::uint64_t> markerChanges_ = std::make_shared<std::uint64_t>(0);
    /// What the last full layout started from: while it stands, the views stand where that
    /// layout left them, and a layout need not fetch each of them from memory again.
    struct LayoutInputs {
        std::uint64_t changes = 0;
        MapRect shown;
        graphics::Rect bounds;
        friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
    };
    std::optional<LayoutInputs> laidOut_;
    /// Full layouts done (they set flags of the views without counting them as changes).
    std::uint64_t layouts_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::map<std::string, ViewFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reusable_;
    struct Cluster {
        std::shared_ptr<ClusterAnnotation> annotation;
        std::shared_ptr<AnnotationView> view;
    };
    std::vector<Cluster> clusters_;
    // Working storage of a layout, kept from one to the next.
    std::vector<Entry*> clusterCandidates_;
    std::vector<std::uint32_t> groupOf_;
    std::vector<std::uint32_t> groupStart_;
    std::vector<Entry*> groupMembers_;
    FrameGrid groups_;
    struct CollisionRecord {
        graphics::Rect frame;
        float priority;
        bool mayYield;
    };
    std::vector<CollisionRecord> collisionRecords_;
    std::vector<float> collisionLevels_;
    std::vector<std::pair<float, std::uint32_t>> collisionOrder_;
    FrameGrid shownFrames_;
    std::shared_ptr<AnnotationView> selectedClusterView_;

    std::vector<OverlayEntry> overlays_;
    mutable std::vector<AnnotationView*> drawOrder_;
    mutable bool drawOrderStale_ = true;
    // Working storage of drawOrder(), kept from one frame to the next.
    mutable std::vector<OrderKey> orderKeys_;
    mutable std::vector<AnnotationView*> orderedViews_;
    /// What a frame draws of each shown view, noted in one pass over the views.
    struct Drawn {
        AnnotationView* view;
        double x;  // the frame's middle
        double y;
        std::uint32_t sprite;  // of notedImages_, blended by the compositor, unless none
        bool throughCairo;     // its image drawn by Cairo (see-through view)
        bool layers;
    };
    std::vector<Drawn> toDraw_;
    /// What toDraw_ was noted from: while it stands, a frame draws from the notes alone.
    struct NotesInputs {
        std::uint64_t changes = 0;
        std::uint64_t layouts = 0;
        std::uint64_t layerChanges = 0;
        graphics::Rect visible;
        std::size_t views = 0;
        friend bool operator==(const NotesInputs&, const NotesInputs&) = default;
    };
    std::optional<NotesInputs> noted_;
    /// The images of the notes' sprites, by sprite number, for the next frame's compositor.
    std::vector<graphics::Image> notedImages_;
    std::vector<std::uint32_t> spriteOfNoted_;

    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::View> annotationContainer_;
    std::shared_ptr<CalloutView> callout_;
    std::shared_ptr<bool> reportPending_ = std::make_shared<bool>(false);

    /// The background's layers in drawing order, split at the first overlay drawn whole:
    /// those below it are kept as tiles, it and those above are drawn on every frame.
    enum class Layers { all, kept, overTiles };
    void drawBackground(graphics::GraphicsContext& context, const MapProjection& frame,
                        graphics::UserInterfaceStyle style, Layers layers);
    /// A zoom by the user draws the nearest zoom level's tiles scaled until it comes to rest.
    void zoomedByUser();
    std::uint64_t contentVersion_ = 0;
    /// The base map and the overlays, kept as tiles per resolution.
    MapTileCache tiles_{0};
    /// The user is zooming: frames share the tiles of whole zoom levels.
    bool zooming_ = false;
    /// The zoom came to rest: frames draw the tiles of the map's own scale a few at a time.
    bool sharpening_ = false;
    core::DelayedCall zoomRest_;
    /// The touch on the map has panned it since it began (so its end is no tap).
    bool panned_ = false;
};

}  // namespace platform::map
