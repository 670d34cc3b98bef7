#include "platform/map/map_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/thread_check.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/callout_view.hpp"

namespace platform::map {

namespace {

/// Stand-in tiles drawn ahead at rest go one per turn of the main queue, this far apart.
constexpr double kTilesAheadSeconds = 1.0 / 60;

/// Holds the annotation views and draws them all at once (from their kept images), so the
/// renderer of the view tree does not walk thousands of views.
class AnnotationContainerView : public ui::View {
  public:
    explicit AnnotationContainerView(MapView* map) : map_(map) {}
    std::string className() const override { return "AnnotationContainerView"; }
    bool drawsOwnSubviews() const override { return true; }
    /// The map places its views and lays them out as it goes (see updateAnnotationViews).
    bool laysOutOwnSubviews() const override { return true; }
    void draw(graphics::GraphicsContext& context, const graphics::Rect&) override {
        if (map_ != nullptr) {
            map_->drawAnnotations(context);
        }
    }
    /// The map is going while someone still holds this view.
    void detach() { map_ = nullptr; }

  private:
    MapView* map_;  // owns this view through its content view; cleared when it goes
};

/// The rectangle of a region's size around the map point of its centre (which Mercator
/// puts off the middle of the region's corners).
MapRect centredRect(const CoordinateRegion& region) {
    const MapRect corners = mapRectForCoordinateRegion(region);
    const MapPoint middle = mapPointForCoordinate(region.center);
    return {{middle.x - corners.size.width / 2, middle.y - corners.size.height / 2}, corners.size};
}

}  // namespace

MapView::MapView() : MapView(graphics::Rect{}) {}

MapView::MapView(const graphics::Rect& frame)
    : View(frame),
      contentView_(std::make_shared<ui::View>()),
      annotations_(*this, std::make_shared<AnnotationContainerView>(this)) {
    setClipsToBounds(true);
    addSubview(contentView_);
    contentView_->pinToSuperview();
    contentView_->addSubview(annotations_.container());
    annotations_.container()->pinToSuperview();
    camera_.fitTo(bounds().size);
}

MapView::~MapView() {
    motionRest_.cancel();
    heapTrim_.cancel();
    static_cast<AnnotationContainerView&>(*annotations_.container()).detach();
}

// Region ------------------------------------------------------------------------------------

void MapView::changeRegion(const MapRect& requested, bool animated, RegionLayout layout) {
    // A region the program sets is drawn crisp at once.
    renderer_.regionSet();
    if (auto owner = delegate()) {
        owner->regionWillChange(*this, animated);
    }
    camera_.request(requested, bounds().size);
    if (layout == RegionLayout::now) {
        // Laid out here and now, so that the delegate finds the views in place; the next
        // layout pass has nothing more to do for it.
        updateAnnotationViews();
    } else {
        // The hand reports its motion several times a frame: the views are laid out once,
        // by the frame's layout pass, not for each report.
        setNeedsLayout();
    }
    setNeedsDisplay();
    if (auto owner = delegate()) {
        owner->regionDidChange(*this, animated);
    }
}

MapRect MapView::visibleMapRect() const {
    return camera_.visibleMapRect(bounds().size);
}

void MapView::setVisibleMapRect(const MapRect& rect, bool animated) {
    RIRI_CHECK_MAIN_QUEUE();
    changeRegion(rect, animated);
}

void MapView::setVisibleMapRect(const MapRect& rect, const graphics::EdgeInsets& padding,
                                bool animated) {
    RIRI_CHECK_MAIN_QUEUE();
    changeRegion(camera_.paddedRect(rect, padding, bounds().size).value_or(rect), animated);
}

MapRect MapView::mapRectThatFits(const MapRect& rect) const {
    return camera_.fitted(rect, bounds().size);
}

CoordinateRegion MapView::region() const {
    return coordinateRegionForMapRect(visibleMapRect());
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    RIRI_CHECK_MAIN_QUEUE();
    changeRegion(centredRect(region), animated);
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
    const MapRect asked = centredRect(region);
    const MapRect shown = mapRectThatFits(asked);
    CoordinateRegion result = coordinateRegionForMapRect(shown);
    // The centre stays the one asked for unless the map had to move it to stay on the world.
    if (std::abs(shown.center().y - asked.center().y) < 1e-6) {
        result.center = region.center;
    }
    return result;
}

location::Coordinate MapView::centerCoordinate() const {
    return coordinateForMapPoint(visibleMapRect().center());
}

void MapView::setCenterCoordinate(location::Coordinate center, bool animated) {
    RIRI_CHECK_MAIN_QUEUE();
    const MapRect shown = visibleMapRect();
    const MapPoint middle = mapPointForCoordinate(center);
    changeRegion({{middle.x - shown.size.width / 2, middle.y - shown.size.height / 2}, shown.size},
                 animated);
}

double MapView::mapPointsPerPoint() const {
    return camera_.mapPointsPerPoint(bounds().size);
}

MapProjection MapView::projection() const {
    return camera_.projection(bounds().size);
}

// Conversions --------------------------------------------------------------------------------

graphics::Point MapView::pointForMapPoint(MapPoint point) const {
    return camera_.pointForMapPoint(point, bounds().size);
}

MapPoint MapView::mapPointForPoint(graphics::Point point) const {
    return camera_.mapPointForPoint(point, bounds().size);
}

graphics::Point MapView::convertCoordinate(location::Coordinate coordinate,
                                           const ui::View* toView) const {
    const graphics::Point point = pointForMapPoint(mapPointForCoordinate(coordinate));
    return toView != nullptr && toView != this ? convert(point, toView) : point;
}

location::Coordinate MapView::convertPoint(graphics::Point point, const ui::View* fromView) const {
    if (fromView != nullptr && fromView != this) {
        point = fromView->convert(point, this);
    }
    return coordinateForMapPoint(mapPointForPoint(point));
}

bool MapView::isUserLocationVisible() const {
    return showsUserLocation_ && userLocation_ &&
           visibleMapRect().contains(mapPointForCoordinate(*userLocation_));
}

// Drawing ------------------------------------------------------------------------------------

void MapView::layoutSubviews() {
    // While the hand moves the map, a frame makes views only where none stands yet (markers
    // piled on one spot mostly hide each other); once it rests, the others come a share a
    // frame.
    std::optional<AnnotationLayout::ViewBudget> budget;
    if (handMoving_ || annotations_.viewsDeferred() > 0) {
        budget = AnnotationLayout::ViewBudget{kViewsMadePerFrame, handMoving_};
    }
    layOutAnnotationViews(budget);
}

void MapView::didMoveToWindow() {
    View::didMoveToWindow();
    if (!window()) {
        renderer_.keepLastFrameOnly();
    }
}

void MapView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::UserInterfaceStyle style = traitCollection().userInterfaceStyle;
    const MapRenderer::Look look{mapType_, style, contentVersion_, BaseMap::shared(),
                                 drawsOpaqueBounds()};
    const MapProjection shown = projection();
    for (const auto& overlay : overlays()) {
        if (auto tiles =
                std::dynamic_pointer_cast<TileOverlayRenderer>(rendererForOverlay(overlay))) {
            tiles->beginFrame(shown);
        }
    }
    const bool another = renderer_.drawBackground(
        context, shown, bounds().size, look,
        [&](graphics::GraphicsContext& drawing, const MapProjection& area,
            MapRenderer::Layers layers) { drawBackground(drawing, area, style, layers); });
    if (another) {
        std::weak_ptr<View> weakSelf = weak_from_this();
        core::MainQueue::shared().async([weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->setNeedsDisplay();
            }
        });
    } else {
        scheduleTilesAhead();
    }
    cancelTileLoadsOutsideView();
    scheduleRenderingReport();
}

void MapView::scheduleTilesAhead() {
    if (*tilesAheadPending_ || !window() || !renderer_.mayDrawStandInsAhead(projection())) {
        return;
    }
    *tilesAheadPending_ = true;
    std::weak_ptr<View> weakSelf = weak_from_this();
    // A turn of the main queue each, a display refresh apart: input and frames go first.
    core::MainQueue::shared().asyncAfter(
        kTilesAheadSeconds, [weakSelf, pending = tilesAheadPending_] {
            *pending = false;
            auto self = std::static_pointer_cast<MapView>(weakSelf.lock());
            if (!self || !self->window()) {
                return;
            }
            const graphics::UserInterfaceStyle style = self->traitCollection().userInterfaceStyle;
            const bool more = self->renderer_.drawStandInAhead(
                self->projection(), [&](graphics::GraphicsContext& drawing,
                                        const MapProjection& area, MapRenderer::Layers layers) {
                    self->drawBackground(drawing, area, style, layers);
                });
            if (more) {
                self->scheduleTilesAhead();
            }
        });
}

void MapView::drawAnnotations(graphics::GraphicsContext& context) {
    ++annotationDraws_;
    renderer_.drawAnnotations(context, annotations_, bounds());
    if (showsUserLocation_ && userLocation_) {
        const graphics::Point at = convertCoordinate(*userLocation_);
        context.setFillColor(graphics::Color::white());
        context.fillEllipse({at.x - 9, at.y - 9, 18, 18});
        context.setFillColor(graphics::Color::systemBlue());
        context.fillEllipse({at.x - 6, at.y - 6, 12, 12});
    }
}

void MapView::scheduleRenderingReport() {
    // Reported once per picture: a frame that draws the same map again (something over it
    // in motion) has nothing new to tell, and a report of it would only ask for a frame.
    bool drawnWhole = true;
    for (const auto& entry : overlays_) {
        drawnWhole = drawnWhole && (!entry.renderer || entry.renderer->isComplete());
    }
    const MapProjection shown = projection();
    const RenderingReport report{shown.visible, shown.mapPointsPerPoint, contentVersion_,
                                 overlays_.size(), drawnWhole};
    if (lastReport_ == report) {
        return;
    }
    lastReport_ = report;
    if (*reportPending_) {
        return;
    }
    *reportPending_ = true;
    std::weak_ptr<View> weakSelf = weak_from_this();
    core::MainQueue::shared().async([weakSelf, pending = reportPending_] {
        *pending = false;
        auto self = std::static_pointer_cast<MapView>(weakSelf.lock());
        if (!self) {
            return;
        }
        bool complete = true;
        for (const auto& entry : self->overlays_) {
            complete = complete && (!entry.renderer || entry.renderer->isComplete());
        }
        if (auto owner = self->delegate()) {
            owner->didFinishRenderingMap(*self, complete);
        }
    });
}

void MapView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    const CoordinateRegion shown = region();
    out.set("centerLatitude", shown.center.latitude);
    out.set("centerLongitude", shown.center.longitude);
    out.set("latitudeDelta", shown.span.latitudeDelta);
    out.set("longitudeDelta", shown.span.longitudeDelta);
    out.set("annotations", static_cast<int>(annotations_.count()));
    out.set("overlays", static_cast<int>(overlays_.size()));
    out.set("showsUserLocation", showsUserLocation_);
}

}  // namespace platform::map
