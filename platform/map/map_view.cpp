#include "platform/map/map_view.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/clock.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/callout_view.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/map/marker_compositor.hpp"
#include "platform/ui/control.hpp"

namespace platform::map {

namespace {

/// The closest the map zooms in: a tenth of a map point per view point (zoom level 24).
constexpr double kMinimumScale = 0.1;
/// Views are kept this many points beyond the visible edges, so a small pan makes none.
constexpr double kViewMargin = 64;
/// The background's tiles may take this many screens of pixels (the zoom levels a wheel
/// zoom crosses), and at least kMinimumTileBytes.
constexpr double kTileScreens = 10;
constexpr std::size_t kMinimumTileBytes = std::size_t{32} << 20;
/// A zoom has come to rest when no other follows within this time; the map is then drawn
/// crisp at its own scale.
constexpr double kZoomRestSeconds = 0.2;
/// What drawing missing tiles may take of a frame while the map moves: with the scaled
/// tiles and the markers, a frame of a phone's or a tablet's map of 10,000 markers then
/// stays within a display refresh (16.7 ms).
constexpr double kTileBudgetSeconds = 0.002;

/// Holds the annotation views and draws them all at once (from their kept images), so the
/// renderer does not walk thousands of views.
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

double wrapX(double x) {
    double wrapped = std::fmod(x, kMapWorldSize);
    return wrapped < 0 ? wrapped + kMapWorldSize : wrapped;
}

}  // namespace

MapView::MapView() : MapView(graphics::Rect{}) {}

MapView::MapView(const graphics::Rect& frame)
    : View(frame),
      contentView_(std::make_shared<ui::View>()),
      annotationContainer_(std::make_shared<AnnotationContainerView>(this)) {
    setClipsToBounds(true);
    addSubview(contentView_);
    contentView_->pinToSuperview();
    contentView_->addSubview(annotationContainer_);
    annotationContainer_->pinToSuperview();
    applyRequest();
}

MapView::~MapView() {
    zoomRest_.cancel();
    static_cast<AnnotationContainerView&>(*annotationContainer_).detach();
}

// Region ------------------------------------------------------------------------------------

MapRect MapView::fitted(const MapRect& rect) const {
    const graphics::Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0 || rect.isNull()) {
        return rect;
    }
    const double maximum = kMapWorldSize / std::max(size.width, size.height);
    double scale = std::max(rect.size.width / size.width, rect.size.height / size.height);
    if (!(scale > 0)) {
        scale = scale_;
    }
    scale = std::clamp(scale, kMinimumScale, maximum);
    const double width = size.width * scale;
    const double height = size.height * scale;
    const MapPoint middle = rect.center();
    const double y = std::clamp(middle.y, height / 2, kMapWorldSize - height / 2);
    const double x = wrapX(middle.x);
    return {{x - width / 2, y - height / 2}, {width, height}};
}

void MapView::applyRequest() {
    const graphics::Size size = bounds().size;
    fittedSize_ = size;
    if (size.width <= 0 || size.height <= 0) {
        center_ = requested_.center();
        return;
    }
    const MapRect shown = fitted(requested_);
    center_ = shown.center();
    scale_ = shown.size.width / size.width;
}

void MapView::changeRegion(const MapRect& requested, bool animated) {
    // A region the program sets is drawn crisp at once.
    zooming_ = false;
    sharpening_ = false;
    if (auto owner = delegate()) {
        owner->regionWillChange(*this, animated);
    }
    requested_ = requested;
    applyRequest();
    // Laid out here and now, so that the delegate finds the views in place; the next layout
    // pass has nothing more to do for it (a pan or a zoom would lay every view out twice).
    updateAnnotationViews();
    setNeedsDisplay();
    if (auto owner = delegate()) {
        owner->regionDidChange(*this, animated);
    }
}

MapRect MapView::visibleMapRect() const {
    const graphics::Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0) {
        return requested_;
    }
    const double width = size.width * scale_;
    const double height = size.height * scale_;
    return {{center_.x - width / 2, center_.y - height / 2}, {width, height}};
}

void MapView::setVisibleMapRect(const MapRect& rect, bool animated) {
    changeRegion(rect, animated);
}

void MapView::setVisibleMapRect(const MapRect& rect, const graphics::EdgeInsets& padding,
                                bool animated) {
    const graphics::Size size = bounds().size;
    const double innerWidth = size.width - padding.left - padding.right;
    const double innerHeight = size.height - padding.top - padding.bottom;
    if (innerWidth <= 0 || innerHeight <= 0) {
        changeRegion(rect, animated);
        return;
    }
    const double scale = std::max(rect.size.width / innerWidth, rect.size.height / innerHeight);
    const MapPoint middle = rect.center();
    const double dx = (padding.right - padding.left) / 2 * scale;
    const double dy = (padding.bottom - padding.top) / 2 * scale;
    const double width = size.width * scale;
    const double height = size.height * scale;
    changeRegion({{middle.x + dx - width / 2, middle.y + dy - height / 2}, {width, height}},
                 animated);
}

MapRect MapView::mapRectThatFits(const MapRect& rect) const {
    return fitted(rect);
}

CoordinateRegion MapView::region() const {
    return coordinateRegionForMapRect(visibleMapRect());
}

namespace {

/// The rectangle of a region's size around the map point of its centre (which Mercator
/// puts off the middle of the region's corners).
MapRect centredRect(const CoordinateRegion& region) {
    const MapRect corners = mapRectForCoordinateRegion(region);
    const MapPoint middle = mapPointForCoordinate(region.center);
    return {{middle.x - corners.size.width / 2, middle.y - corners.size.height / 2}, corners.size};
}

}  // namespace

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    changeRegion(centredRect(region), animated);
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
    const MapRect asked = centredRect(region);
    const MapRect shown = fitted(asked);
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
    const MapRect shown = visibleMapRect();
    const MapPoint middle = mapPointForCoordinate(center);
    changeRegion({{middle.x - shown.size.width / 2, middle.y - shown.size.height / 2}, shown.size},
                 animated);
}

double MapView::mapPointsPerPoint() const {
    const graphics::Size size = bounds().size;
    return size.width > 0 ? visibleMapRect().size.width / size.width : scale_;
}

MapProjection MapView::projection() const {
    return {visibleMapRect(), mapPointsPerPoint(), 0};
}

// Conversions --------------------------------------------------------------------------------

graphics::Point MapView::pointForMapPoint(MapPoint point) const {
    const MapRect shown = visibleMapRect();
    const double scale = mapPointsPerPoint();
    // The copy of the world nearest the view's centre.
    double dx = point.x - shown.origin.x;
    dx -= std::round((dx - shown.size.width / 2) / kMapWorldSize) * kMapWorldSize;
    return {dx / scale, (point.y - shown.origin.y) / scale};
}

MapPoint MapView::mapPointForPoint(graphics::Point point) const {
    const MapRect shown = visibleMapRect();
    const double scale = mapPointsPerPoint();
    return {shown.origin.x + point.x * scale, shown.origin.y + point.y * scale};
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

// Annotations --------------------------------------------------------------------------------

MapView::Entry* MapView::findEntry(const Annotation* annotation) {
    const auto found = index_.find(annotation);
    return found == index_.end() ? nullptr : &entries_[found->second];
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
    addAnnotations({annotation});
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    for (const auto& annotation : annotations) {
        if (!annotation || index_.contains(annotation.get())) {
            continue;
        }
        index_.emplace(annotation.get(), entries_.size());
        if (!annotation->hasFixedCoordinate()) {
            ++movingAnnotations_;
        }
        entries_.push_back({annotation,
                            nullptr,
                            nextOrder_++,
                            false,
                            false,
                            annotation->hasFixedCoordinate(),
                            {},
                            {}});
    }
    markersChanged();
    setNeedsLayout();
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
    removeAnnotations({annotation});
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    std::unordered_set<const Annotation*> gone;
    for (const auto& annotation : annotations) {
        if (annotation && index_.contains(annotation.get())) {
            gone.insert(annotation.get());
        }
    }
    if (gone.empty()) {
        return;
    }
    for (auto& entry : entries_) {
        if (gone.contains(entry.annotation.get()) && entry.view) {
            if (callout_ && entry.selected) {
                hideCallout();
            }
            recycle(entry.view);
            entry.view.reset();
        }
    }
    std::erase_if(entries_,
                  [&](const Entry& entry) { return gone.contains(entry.annotation.get()); });
    index_.clear();
    movingAnnotations_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_.emplace(entries_[i].annotation.get(), i);
        if (!entries_[i].fixed) {
            ++movingAnnotations_;
        }
    }
    markersChanged();
    setNeedsLayout();
    std::vector<std::shared_ptr<AnnotationView>> added;
    collectClusterCandidates();
    updateClusters(added);
}

std::vector<std::shared_ptr<Annotation>> MapView::annotations() const {
    std::vector<std::shared_ptr<Annotation>> list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_) {
        list.push_back(entry.annotation);
    }
    return list;
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(
    const std::shared_ptr<Annotation>& annotation) const {
    if (!annotation) {
        return nullptr;
    }
    if (const auto found = index_.find(annotation.get()); found != index_.end()) {
        return entries_[found->second].view;
    }
    for (const auto& cluster : clusters_) {
        if (cluster.annotation == annotation) {
            return cluster.view;
        }
    }
    return nullptr;
}

void MapView::registerAnnotationViewClass(const std::string& reuseIdentifier, ViewFactory factory) {
    factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(
    const std::string& reuseIdentifier) {
    auto found = reusable_.find(reuseIdentifier);
    if (found == reusable_.end() || found->second.empty()) {
        return nullptr;
    }
    auto view = std::move(found->second.back());
    found->second.pop_back();
    view->prepareForReuse();
    return view;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(
    const std::string& reuseIdentifier, const std::shared_ptr<Annotation>& annotation) {
    const auto factory = factories_.find(reuseIdentifier);
    if (factory == factories_.end()) {
        throw std::logic_error("no annotation view class registered for \"" + reuseIdentifier +
                               "\"");
    }
    if (auto view = dequeueReusableAnnotationView(reuseIdentifier)) {
        view->setAnnotation(annotation);
        return view;
    }
    return factory->second(annotation, reuseIdentifier);
}

std::size_t MapView::reusableViewCount(const std::string& reuseIdentifier) const {
    const auto found = reusable_.find(reuseIdentifier);
    return found == reusable_.end() ? 0 : found->second.size();
}

std::shared_ptr<AnnotationView> MapView::makeView(const std::shared_ptr<Annotation>& annotation) {
    std::shared_ptr<AnnotationView> view;
    if (auto owner = delegate()) {
        view = owner->viewForAnnotation(*this, annotation);
    }
    if (!view) {
        auto marker = std::make_shared<MarkerAnnotationView>(annotation, std::nullopt);
        if (const auto* cluster = dynamic_cast<const ClusterAnnotation*>(annotation.get())) {
            marker->setGlyphText(std::to_string(cluster->memberAnnotations().size()));
        }
        view = marker;
    }
    if (view->annotation() != annotation) {
        view->setAnnotation(annotation);
    }
    return view;
}

void MapView::placeView(AnnotationView& view, location::Coordinate coordinate) const {
    placeView(view, mapPointForCoordinate(coordinate));
}

void MapView::placeView(AnnotationView& view, MapPoint point) const {
    placeView(view, point, visibleMapRect(), mapPointsPerPoint());
}

void MapView::placeView(AnnotationView& view, MapPoint point, const MapRect& shown,
                        double mapPointsPerPoint) const {
    // As pointForMapPoint, with the region worked out once for all the views placed.
    double dx = point.x - shown.origin.x;
    dx -= std::round((dx - shown.size.width / 2) / kMapWorldSize) * kMapWorldSize;
    const graphics::Point at{dx / mapPointsPerPoint,
                             (point.y - shown.origin.y) / mapPointsPerPoint};
    const graphics::Size size = view.bounds().size;
    const graphics::Point offset = view.centerOffset();
    const graphics::Rect frame(at.x + offset.x - size.width / 2, at.y + offset.y - size.height / 2,
                               size.width, size.height);
    if (!(view.frame() == frame)) {
        view.setFrame(frame);
    }
}

void MapView::attachView(Entry& entry, std::shared_ptr<AnnotationView> view,
                         std::vector<std::shared_ptr<AnnotationView>>& added) {
    entry.view = std::move(view);
    entry.view->changes_ = markerChanges_;
    markersChanged();
    annotationContainer_->addSubview(entry.view);
    drawOrderStale_ = true;
    added.push_back(entry.view);
}

void MapView::recycle(const std::shared_ptr<AnnotationView>& view) {
    if (!view) {
        return;
    }
    view->removeFromSuperview();
    drawOrderStale_ = true;
    view->changes_.reset();
    markersChanged();
    view->hiddenByCollision_ = false;
    if (view->isSelected()) {
        view->setSelected(false, false);
    }
    if (view->reuseIdentifier() && !view->reuseIdentifier()->empty()) {
        reusable_[*view->reuseIdentifier()].push_back(view);
    }
}

namespace {

/// Fetches the parts of an annotation view that laying it out reads, ahead of the loop
/// reaching it: thousands of views scattered over the heap otherwise keep it waiting on
/// memory.
void prefetchView(const AnnotationView* view) {
    __builtin_prefetch(view);
    __builtin_prefetch(reinterpret_cast<const char*>(view) + 64);
}

/// Cells of the grids that clustering and collisions file frames in (about a marker's size).
constexpr double kGridCell = 32;
/// Up to this many display priorities, collisions visit the views a priority at a time
/// instead of sorting them.
constexpr std::size_t kFewLevels = 8;

}  // namespace

void MapView::updateAnnotationViews() {
    if (fittedSize_ != bounds().size) {
        applyRequest();
    }
    const double scale = mapPointsPerPoint();
    const MapRect area = visibleMapRect().insetBy(-kViewMargin * scale, -kViewMargin * scale);
    auto inArea = [&](MapPoint point) {
        if (area.size.width >= kMapWorldSize) {
            return point.y >= area.minY() && point.y <= area.maxY();
        }
        for (const double shift : {0.0, kMapWorldSize, -kMapWorldSize}) {
            if (area.contains({point.x + shift, point.y})) {
                return true;
            }
        }
        return false;
    };
    const MapRect shownRect = visibleMapRect();
    // Where neither the region nor any marker changed since the last layout, its views
    // stand as it left them (their changes are counted), so thousands of them are not
    // fetched from memory again. Coordinates that may move, and the clusters' (which a
    // delegate may make), are read on each layout.
    const LayoutInputs inputs{*markerChanges_, shownRect, bounds()};
    if (laidOut_ == inputs && movingAnnotations_ == 0 && clusters_.empty()) {
        presentCallout();
        return;
    }
    // Counted from the start: what this layout changes itself is laid out again next time.
    laidOut_ = inputs;
    ++layouts_;
    std::vector<std::shared_ptr<AnnotationView>> added;
    // One pass over the annotations places their views and notes what clustering and
    // collisions need, so that each view is fetched from memory once per layout.
    clusterCandidates_.clear();
    bool optional = false;
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i + kAhead < entries_.size()) {
            const Entry& ahead = entries_[i + kAhead];
            if (!ahead.fixed) {
                __builtin_prefetch(ahead.annotation.get());
            }
            if (ahead.view) {
                prefetchView(ahead.view.get());
            }
        }
        Entry& entry = entries_[i];
        if (!entry.placed || !entry.fixed) {
            const location::Coordinate coordinate = entry.annotation->coordinate();
            if (!entry.placed || !(entry.coordinate == coordinate)) {
                entry.coordinate = coordinate;
                entry.point = mapPointForCoordinate(coordinate);
                entry.placed = true;
            }
        }
        const bool shown = entry.selected || inArea(entry.point);
        if (!shown) {
            if (entry.view) {
                recycle(entry.view);
                entry.view.reset();
            }
            continue;
        }
        if (!entry.view) {
            attachView(entry, makeView(entry.annotation), added);
        }
        AnnotationView& view = *entry.view;
        placeView(view, entry.point, shownRect, scale);
        if (view.needsLayout()) {
            view.layoutIfNeeded();  // the container leaves its views to the map
        }
        // Written only when set, so that views left as they were stay clean in the cache.
        if (view.hiddenByCollision_) {
            view.hiddenByCollision_ = false;
        }
        optional = optional || (view.displayPriority_ < AnnotationView::displayPriorityRequired &&
                                !view.selected_);
        if (view.clusteringIdentifier_ && !entry.selected) {
            clusterCandidates_.push_back(&entry);
        }
    }
    optional = updateClusters(added) || optional;
    // Cluster views count their changes into the map's count too.
    for (const Cluster& cluster : clusters_) {
        if (cluster.view->changes_ != markerChanges_) {
            cluster.view->changes_ = markerChanges_;
        }
    }
    updateCollisions(optional);
    presentCallout();
    if (!added.empty()) {
        if (auto owner = delegate()) {
            owner->didAddAnnotationViews(*this, added);
        }
    }
}

void MapView::presentCallout() {
    if (callout_ && callout_->superview()) {
        for (const auto& entry : entries_) {
            if (entry.selected && entry.view) {
                callout_->present(*entry.view, entry.view->frame());
            }
        }
    }
}

void MapView::collectClusterCandidates() {
    clusterCandidates_.clear();
    for (auto& entry : entries_) {
        if (entry.view && entry.view->clusteringIdentifier() && !entry.selected) {
            clusterCandidates_.push_back(&entry);
        }
    }
}

bool MapView::updateClusters(std::vector<std::shared_ptr<AnnotationView>>& added) {
    // Views of one clustering identifier whose frames overlap are shown as one cluster, made
    // greedily in the order the annotations were added: a view joins the earliest group of
    // its identifier whose first view it overlaps. Groups are filed in a grid by their first
    // view's frame, so a view looks only at the groups around it.
    const std::vector<Entry*>& candidates = clusterCandidates_;
    std::vector<const std::string*> identifiers;
    groupOf_.resize(candidates.size());
    std::uint32_t groupCount = 0;
    if (!candidates.empty()) {
        groups_.reset(bounds().insetBy(-2 * kViewMargin, -2 * kViewMargin), kGridCell);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const AnnotationView& view = *candidates[i]->view;
        const std::string& identifier = *view.clusteringIdentifier();
        auto known = std::find_if(identifiers.begin(), identifiers.end(),
                                  [&](const std::string* seen) { return *seen == identifier; });
        if (known == identifiers.end()) {
            known = identifiers.insert(identifiers.end(), &identifier);
        }
        const auto kind = static_cast<std::uint32_t>(known - identifiers.begin());
        const graphics::Rect frame = view.frame();
        if (const auto group = groups_.firstOverlapping(frame, kind)) {
            groupOf_[i] = *group;
        } else {
            groupOf_[i] = groupCount;
            groups_.insert(frame, groupCount++, kind);
        }
    }
    // The members of each group, in the annotations' order.
    groupStart_.assign(groupCount + 1, 0);
    for (const std::uint32_t group : groupOf_) {
        ++groupStart_[group + 1];
    }
    for (std::uint32_t group = 0; group < groupCount; ++group) {
        groupStart_[group + 1] += groupStart_[group];
    }
    groupMembers_.resize(candidates.size());
    {
        std::vector<std::uint32_t> next(groupStart_.begin(), groupStart_.end() - 1);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            groupMembers_[next[groupOf_[i]]++] = candidates[i];
        }
    }
    // The same members keep their cluster object (and its view); clusters are found by their
    // first member.
    std::unordered_map<const Annotation*, std::size_t> byFirstMember;
    for (std::size_t i = 0; i < clusters_.size(); ++i) {
        const auto& members = clusters_[i].annotation->memberAnnotations();
        if (!members.empty()) {
            byFirstMember.emplace(members.front().get(), i);
        }
    }
    std::vector<bool> reused(clusters_.size(), false);
    std::vector<Cluster> kept;
    bool optional = false;
    for (std::uint32_t group = 0; group < groupCount; ++group) {
        const auto first = groupMembers_.begin() + groupStart_[group];
        const auto last = groupMembers_.begin() + groupStart_[group + 1];
        const bool alone = last - first < 2;
        for (auto member = first; member != last; ++member) {
            AnnotationView& view = *(*member)->view;
            if (alone && view.superview() == nullptr) {
                annotationContainer_->addSubview((*member)->view);
                drawOrderStale_ = true;
            } else if (!alone && view.superview() != nullptr) {
                view.removeFromSuperview();
                view.hiddenByCollision_ = false;
                drawOrderStale_ = true;
            }
        }
        if (alone) {
            continue;
        }
        Cluster cluster;
        const auto same = byFirstMember.find((*first)->annotation.get());
        if (same != byFirstMember.end() && !reused[same->second] &&
            std::equal(first, last, clusters_[same->second].annotation->memberAnnotations().begin(),
                       clusters_[same->second].annotation->memberAnnotations().end(),
                       [](const Entry* entry, const std::shared_ptr<Annotation>& member) {
                           return entry->annotation == member;
                       })) {
            cluster = clusters_[same->second];
            reused[same->second] = true;
        } else {
            std::vector<std::shared_ptr<Annotation>> members;
            members.reserve(static_cast<std::size_t>(last - first));
            for (auto member = first; member != last; ++member) {
                members.push_back((*member)->annotation);
            }
            std::shared_ptr<ClusterAnnotation> annotation;
            if (auto owner = delegate()) {
                annotation = owner->clusterAnnotationForMembers(*this, members);
            }
            if (!annotation) {
                annotation = std::make_shared<ClusterAnnotation>(members);
            }
            cluster.annotation = annotation;
            cluster.view = makeView(annotation);
            annotationContainer_->addSubview(cluster.view);
            drawOrderStale_ = true;
            added.push_back(cluster.view);
        }
        AnnotationView& view = *cluster.view;
        placeView(view, cluster.annotation->coordinate());
        if (view.needsLayout()) {
            view.layoutIfNeeded();
        }
        if (view.hiddenByCollision_) {
            view.hiddenByCollision_ = false;
        }
        optional = optional || (view.displayPriority_ < AnnotationView::displayPriorityRequired &&
                                !view.selected_);
        kept.push_back(std::move(cluster));
    }
    for (std::size_t i = 0; i < clusters_.size(); ++i) {
        if (!reused[i]) {
            recycle(clusters_[i].view);
        }
    }
    clusters_ = std::move(kept);
    return optional;
}

void MapView::updateCollisions(bool optional) {
    // Views below the required display priority give way: one that overlaps a view of a
    // higher (or equal, earlier) priority is not shown. Required views always show. The
    // flags were cleared where the views were placed.
    if (!optional) {
        return;
    }
    const std::vector<AnnotationView*>& order = drawOrder();
    // What the collisions read of each view, read once in drawing order (the views are
    // scattered over the heap, so fetched ahead) and then visited by priority.
    constexpr std::size_t kAhead = 16;
    collisionRecords_.clear();
    collisionRecords_.reserve(order.size());
    collisionLevels_.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size()) {
            prefetchView(order[i + kAhead]);
        }
        const AnnotationView& view = *order[i];
        const float priority = view.displayPriority_;
        collisionRecords_.push_back(
            {view.frame(), priority,
             priority < AnnotationView::displayPriorityRequired && !view.selected_});
        if (collisionLevels_.size() <= kFewLevels &&
            std::find(collisionLevels_.begin(), collisionLevels_.end(), priority) ==
                collisionLevels_.end()) {
            collisionLevels_.push_back(priority);
        }
    }
    // By priority, highest first, in drawing order within one priority: with the few
    // priorities maps use, a pass per priority; otherwise sorted.
    collisionOrder_.clear();
    if (collisionLevels_.size() <= kFewLevels) {
        std::sort(collisionLevels_.begin(), collisionLevels_.end(), std::greater<>());
        for (const float level : collisionLevels_) {
            for (std::size_t i = 0; i < collisionRecords_.size(); ++i) {
                if (collisionRecords_[i].priority == level) {
                    collisionOrder_.emplace_back(-level, static_cast<std::uint32_t>(i));
                }
            }
        }
    } else {
        for (std::size_t i = 0; i < collisionRecords_.size(); ++i) {
            collisionOrder_.emplace_back(-collisionRecords_[i].priority,
                                         static_cast<std::uint32_t>(i));
        }
        std::sort(collisionOrder_.begin(), collisionOrder_.end());
    }
    // The frames shown so far, filed in a grid.
    shownFrames_.reset(bounds().insetBy(-2 * kViewMargin, -2 * kViewMargin), kGridCell);
    for (const auto& [priority, index] : collisionOrder_) {
        const CollisionRecord& record = collisionRecords_[index];
        if (record.mayYield && shownFrames_.overlapsAny(record.frame)) {
            order[index]->hiddenByCollision_ = true;
        } else {
            shownFrames_.insert(record.frame, index);
        }
    }
}

bool MapView::isHiddenByCollision(const AnnotationView& view) const {
    return view.hiddenByCollision_ && view.superview() == annotationContainer_;
}

std::vector<std::shared_ptr<ClusterAnnotation>> MapView::clusterAnnotations() const {
    std::vector<std::shared_ptr<ClusterAnnotation>> list;
    for (const auto& cluster : clusters_) {
        list.push_back(cluster.annotation);
    }
    return list;
}

MapView::OrderKey MapView::orderKey(const AnnotationView* view, std::uint32_t index) {
    return {view->isSelected() ? view->selectedZPriority() : view->zPriority(),
            view->frame().midY(), index};
}

bool MapView::drawsBelow(const AnnotationView* a, const AnnotationView* b) {
    return orderKey(a, 0).below(orderKey(b, 0));
}

const std::vector<AnnotationView*>& MapView::drawOrderUnchecked() const {
    if (drawOrderStale_ || drawOrder_.size() != annotationContainer_->subviews().size()) {
        drawOrder_.clear();
        drawOrder_.reserve(annotationContainer_->subviews().size());
        for (const auto& view : annotationContainer_->subviews()) {
            // The container holds annotation views only.
            drawOrder_.push_back(static_cast<AnnotationView*>(view.get()));
        }
        drawOrderStale_ = false;
    }
    return drawOrder_;
}

const std::vector<AnnotationView*>& MapView::drawOrder() const {
    drawOrderUnchecked();
    // The order mostly survives from frame to frame, so it is only checked then. Each view's
    // key is read once (the views are scattered over the heap, so fetched ahead), and a
    // sort, when one is needed, compares keys rather than views.
    constexpr std::size_t kAhead = 16;
    orderKeys_.clear();
    orderKeys_.reserve(drawOrder_.size());
    bool sorted = true;
    for (std::size_t i = 0; i < drawOrder_.size(); ++i) {
        if (i + kAhead < drawOrder_.size()) {
            prefetchView(drawOrder_[i + kAhead]);
        }
        const OrderKey key = orderKey(drawOrder_[i], static_cast<std::uint32_t>(i));
        sorted = sorted && (i == 0 || !key.below(orderKeys_.back()));
        orderKeys_.push_back(key);
    }
    if (!sorted) {
        std::stable_sort(orderKeys_.begin(), orderKeys_.end(),
                         [](const OrderKey& a, const OrderKey& b) { return a.below(b); });
        orderedViews_.resize(drawOrder_.size());
        for (std::size_t i = 0; i < orderKeys_.size(); ++i) {
            orderedViews_[i] = drawOrder_[orderKeys_[i].index];
        }
        drawOrder_.swap(orderedViews_);
    }
    return drawOrder_;
}

std::vector<std::shared_ptr<AnnotationView>> MapView::annotationViews() const {
    std::vector<std::shared_ptr<AnnotationView>> views;
    for (AnnotationView* view : drawOrder()) {
        views.push_back(std::static_pointer_cast<AnnotationView>(view->shared_from_this()));
    }
    return views;
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    Entry* entry = annotation ? findEntry(annotation.get()) : nullptr;
    std::shared_ptr<AnnotationView> clusterView;
    if (entry == nullptr) {
        clusterView = viewForAnnotation(annotation);
        if (!clusterView) {
            return;
        }
    }
    for (const auto& selected : selectedAnnotations()) {
        if (selected != annotation) {
            deselectAnnotation(selected, animated);
        }
    }
    std::shared_ptr<AnnotationView> view = clusterView;
    if (entry != nullptr) {
        if (entry->selected) {
            return;
        }
        entry->selected = true;
        markersChanged();
        if (!entry->view) {
            std::vector<std::shared_ptr<AnnotationView>> added;
            attachView(*entry, makeView(entry->annotation), added);
            placeView(*entry->view, entry->annotation->coordinate());
        }
        view = entry->view;
    } else {
        selectedClusterView_ = clusterView;
    }
    view->setSelected(true, animated);
    if (view->canShowCallout() && view->annotation() && view->annotation()->title()) {
        showCallout(view);
    }
    if (auto owner = delegate()) {
        owner->didSelect(*this, view);
    }
}

void MapView::deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    std::shared_ptr<AnnotationView> view;
    if (Entry* entry = annotation ? findEntry(annotation.get()) : nullptr) {
        if (!entry->selected) {
            return;
        }
        entry->selected = false;
        markersChanged();
        view = entry->view;
    } else if (selectedClusterView_ && selectedClusterView_->annotation() == annotation) {
        view = std::move(selectedClusterView_);
        selectedClusterView_.reset();
    }
    if (!view) {
        return;
    }
    view->setSelected(false, animated);
    hideCallout();
    if (auto owner = delegate()) {
        owner->didDeselect(*this, view);
    }
}

std::vector<std::shared_ptr<Annotation>> MapView::selectedAnnotations() const {
    std::vector<std::shared_ptr<Annotation>> list;
    for (const auto& entry : entries_) {
        if (entry.selected) {
            list.push_back(entry.annotation);
        }
    }
    if (selectedClusterView_) {
        list.push_back(selectedClusterView_->annotation());
    }
    return list;
}

void MapView::showCallout(const std::shared_ptr<AnnotationView>& view) {
    if (!callout_) {
        callout_ = std::make_shared<CalloutView>();
    }
    callout_->present(*view, view->frame());
    addSubview(callout_);
    std::weak_ptr<AnnotationView> weakView = view;
    for (const auto& accessory :
         {view->leftCalloutAccessoryView(), view->rightCalloutAccessoryView()}) {
        auto control = std::dynamic_pointer_cast<ui::Control>(accessory);
        if (!control) {
            continue;
        }
        // One forwarding action per control and map, for as long as the map lives.
        const auto self = std::static_pointer_cast<MapView>(shared_from_this());
        control->removeTarget(self, ui::controlEventTouchUpInside);
        std::weak_ptr<MapView> weakMap = self;
        std::weak_ptr<ui::Control> weakControl = control;
        control->addTarget(
            self,
            [weakMap, weakView, weakControl](ui::Control&) {
                auto map = weakMap.lock();
                auto shown = weakView.lock();
                auto sender = weakControl.lock();
                if (map && shown && sender) {
                    if (auto owner = map->delegate()) {
                        owner->calloutAccessoryControlTapped(*map, shown, sender);
                    }
                }
            },
            ui::controlEventTouchUpInside);
    }
}

void MapView::hideCallout() {
    if (callout_) {
        callout_->removeFromSuperview();
    }
}

// Overlays -----------------------------------------------------------------------------------

void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay, OverlayLevel level) {
    addOverlays({overlay}, level);
}

void MapView::addOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays,
                          OverlayLevel level) {
    for (const auto& overlay : overlays) {
        if (!overlay) {
            continue;
        }
        const bool present = std::any_of(overlays_.begin(), overlays_.end(),
                                         [&](const auto& e) { return e.overlay == overlay; });
        if (!present) {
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
    std::erase_if(overlays_, [&](const OverlayEntry& entry) {
        return std::find(overlays.begin(), overlays.end(), entry.overlay) != overlays.end();
    });
    invalidateRendering();
    setNeedsDisplay();
}

std::vector<std::shared_ptr<Overlay>> MapView::overlays() const {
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
    for (auto& entry : overlays_) {
        if (entry.overlay != overlay) {
            continue;
        }
        if (!entry.asked) {
            entry.asked = true;
            if (auto owner = delegate()) {
                entry.renderer = owner->rendererForOverlay(*this, overlay);
            }
            if (auto tiles = std::dynamic_pointer_cast<TileOverlayRenderer>(entry.renderer)) {
                tiles->contentScaleFactor = graphics::Screen::main().scale;
                std::weak_ptr<View> weakSelf = weak_from_this();
                tiles->setOnTileLoaded([weakSelf] {
                    if (auto self = std::static_pointer_cast<MapView>(weakSelf.lock())) {
                        self->invalidateRendering();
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

// The user -----------------------------------------------------------------------------------

void MapView::userTap(graphics::Point point) {
    if (callout_ && callout_->superview()) {
        const graphics::Point inCallout = convert(point, callout_.get());
        if (callout_->pointInside(inCallout)) {
            for (const auto& accessory : {callout_->leftAccessory(), callout_->rightAccessory()}) {
                auto control = std::dynamic_pointer_cast<ui::Control>(accessory);
                if (control && control->frame().contains(inCallout) &&
                    control->acceptsUserAction()) {
                    control->sendActions(ui::controlEventTouchUpInside);
                }
            }
            return;
        }
    }
    updateAnnotationViews();
    const auto views = annotationViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const auto& view = *it;
        if (view->isEnabled() && !view->isHidden() && !isHiddenByCollision(*view) &&
            view->frame().contains(point)) {
            selectAnnotation(view->annotation(), true);
            return;
        }
    }
    for (const auto& selected : selectedAnnotations()) {
        deselectAnnotation(selected, true);
    }
}

void MapView::userPan(double dx, double dy) {
    if (!scrollEnabled_) {
        return;
    }
    const MapRect shown = visibleMapRect();
    const double scale = mapPointsPerPoint();
    const bool zooming = zooming_;
    const bool sharpening = sharpening_;
    changeRegion(shown.offsetBy(-dx * scale, -dy * scale), false);
    // A pan within a pinch goes on with its tiles.
    zooming_ = zooming;
    sharpening_ = sharpening;
}

void MapView::userZoom(double factor) {
    const auto size = bounds().size;
    userZoom(factor, {size.width / 2, size.height / 2});
}

void MapView::userZoom(double factor, graphics::Point anchor) {
    if (!zoomEnabled_ || !(factor > 0)) {
        return;
    }
    const MapRect shown = visibleMapRect();
    const MapPoint under = mapPointForPoint(anchor);
    const double scale = mapPointsPerPoint() / factor;
    const MapSize size{shown.size.width / factor, shown.size.height / factor};
    changeRegion({{under.x - anchor.x * scale, under.y - anchor.y * scale}, size}, false);
    zoomedByUser();
}

void MapView::zoomedByUser() {
    zooming_ = true;
    zoomRest_.cancel();
    std::weak_ptr<View> weakSelf = weak_from_this();
    zoomRest_ = core::MainQueue::shared().asyncAfter(kZoomRestSeconds, [weakSelf] {
        if (auto self = std::static_pointer_cast<MapView>(weakSelf.lock())) {
            self->zooming_ = false;
            self->sharpening_ = true;
            self->setNeedsDisplay();
        }
    });
}

bool MapView::touchBegan(const ui::Touch&) {
    panned_ = false;
    return isUserInteractionEnabled();
}

void MapView::touchEnded(const ui::Touch& touch) {
    if (!panned_) {
        userTap(convertFromWindow(touch.location));
    }
    panned_ = false;
}

bool MapView::pointerDragged(graphics::Point delta) {
    if (!scrollEnabled_ || !isUserInteractionEnabled()) {
        return false;
    }
    panned_ = true;
    userPan(delta.x, delta.y);
    return true;
}

bool MapView::pointerScrolled(graphics::Point point, graphics::Point delta) {
    if (!zoomEnabled_ || !isUserInteractionEnabled()) {
        return false;
    }
    // One wheel notch (about 40 points) zooms by a fifth or so.
    userZoom(std::exp2(-delta.y / 160.0), point);
    return true;
}

// Drawing ------------------------------------------------------------------------------------

void MapView::layoutSubviews() {
    updateAnnotationViews();
}

void MapView::didMoveToWindow() {
    View::didMoveToWindow();
    if (!window()) {
        tiles_.keepLastFrameOnly();
    }
}

bool MapView::drawsOpaqueBounds() const {
    return std::none_of(overlays_.begin(), overlays_.end(), [](const OverlayEntry& entry) {
        return entry.overlay->canReplaceMapContent();
    });
}

void MapView::drawBackground(graphics::GraphicsContext& context, const MapProjection& frame,
                             graphics::UserInterfaceStyle style, Layers layers) {
    bool replaced = false;
    for (const auto& entry : overlays_) {
        replaced = replaced || entry.overlay->canReplaceMapContent();
    }
    if (!replaced && layers != Layers::overTiles) {
        BaseMap::shared()->draw(context, frame, mapType_, style);
    }
    bool whole = false;
    // Tile layers first (they cover areas), then shapes, road level below label level.
    for (const bool tiles : {true, false}) {
        for (const OverlayLevel level : {OverlayLevel::aboveRoads, OverlayLevel::aboveLabels}) {
            for (const auto& overlay : overlays(level)) {
                if ((dynamic_cast<TileOverlay*>(overlay.get()) != nullptr) != tiles) {
                    continue;
                }
                const auto renderer = rendererForOverlay(overlay);
                if (!renderer) {
                    continue;
                }
                whole = whole || renderer->drawsWholeArea();
                if ((layers == Layers::kept && whole) || (layers == Layers::overTiles && !whole)) {
                    continue;
                }
                const MapRect bounds = overlay->boundingMapRect();
                for (const double offset : frame.worldOffsets()) {
                    const MapProjection copy = frame.shifted(offset);
                    if (tiles || bounds.intersects(copy.visibleInWorld())) {
                        renderer->draw(context, copy);
                    }
                }
            }
        }
    }
}

void MapView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const MapProjection frame = projection();
    const graphics::UserInterfaceStyle style = traitCollection().userInterfaceStyle;
    cairo_t* cr = context.cairo();
    double scale = 1;
    double ignored = 0;
    cairo_user_to_device_distance(cr, &scale, &ignored);
    // The base map and the overlays change only with the zoom and the content: they are kept
    // as tiles of device pixels, which a moved map copies from their new places. Room for a
    // few zoom levels around the view's, which a wheel zoom goes through.
    const graphics::Size size = bounds().size;
    const double screenBytes = size.width * size.height * scale * scale * 4;
    tiles_.setByteLimit(std::max(
        kMinimumTileBytes, static_cast<std::size_t>(std::max(0.0, screenBytes * kTileScreens))));
    const MapTileCache::Look look{scale,           mapType_,          style,
                                  contentVersion_, BaseMap::shared(), drawsOpaqueBounds()};
    const double resolution = zooming_ ? MapTileCache::levelResolution(frame, scale)
                                       : MapTileCache::frameResolution(frame, scale);
    // While the user zooms, and while the map sharpens after the zoom, a frame draws only
    // a few tiles and shows the rest from tiles it has, scaled, until a later frame.
    const bool moving = zooming_ || sharpening_;
    const bool drawn = tiles_.draw(
        cr, frame, resolution, look,
        [&](graphics::GraphicsContext& drawing, const MapProjection& area) {
            drawBackground(drawing, area, style, Layers::kept);
        },
        moving ? std::optional(MapTileCache::Motion{kTileBudgetSeconds}) : std::nullopt);
    if (!drawn) {
        drawBackground(context, frame, style, Layers::all);
        scheduleRenderingReport();
        return;
    }
    drawBackground(context, frame, style, Layers::overTiles);
    if (moving && !tiles_.complete()) {
        std::weak_ptr<View> weakSelf = weak_from_this();
        core::MainQueue::shared().async([weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->setNeedsDisplay();
            }
        });
    } else if (!zooming_) {
        sharpening_ = false;
    }
    scheduleRenderingReport();
}

void MapView::noteDrawnViews(const graphics::Rect& visible, std::uint64_t layerChanges) {
    toDraw_.clear();
    notedImages_.clear();
    // The sprite numbers of the images noted, found by their bitmap (markers share a few
    // dozen), the last one tried first.
    std::size_t lastImage = 0;
    auto spriteOf = [&](const graphics::Image& image) {
        cairo_surface_t* surface = image.surface();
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
        if (!frame.insetBy(-kViewMargin, -kViewMargin).intersects(visible)) {
            return;
        }
        if (view->layersReadAt_ != layerChanges) {
            view->hasSublayers_ = !view->rootLayer_->sublayers().empty();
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
    const std::vector<AnnotationView*>& order = drawOrderUnchecked();
    bool sorted = true;
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size()) {
            const AnnotationView* ahead = order[i + kAhead];
            prefetchView(ahead);
            __builtin_prefetch(&ahead->image_);
        }
        sorted = sorted && (i == 0 || !drawsBelow(order[i], order[i - 1]));
        note(order[i]);
    }
    if (!sorted) {
        toDraw_.clear();
        for (AnnotationView* view : drawOrder()) {
            note(view);
        }
    }
}

void MapView::drawAnnotations(graphics::GraphicsContext& context) {
    const core::Date now = core::now();
    const graphics::Rect visible = bounds();
    const std::uint64_t layerChanges = graphics::AnimationLayer::treeChanges();
    // A frame reads the views only when something of them changed since the notes were
    // taken (views count their changes; a layout sets flags of theirs); otherwise it draws
    // from the notes alone, without fetching thousands of views from memory.
    const NotesInputs inputs{*markerChanges_, layouts_, layerChanges, visible,
                             drawOrderUnchecked().size()};
    if (!(noted_ == inputs)) {
        noteDrawnViews(visible, layerChanges);
        noted_ = inputs;
    }
    // Markers are blended straight into the bitmap; anything else Cairo draws waits until
    // the blending so far is handed back to Cairo.
    std::optional<MarkerCompositor> compositor;
    compositor.emplace(context.cairo());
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
    compositor.reset();
    if (showsUserLocation_ && userLocation_) {
        const graphics::Point at = convertCoordinate(*userLocation_);
        context.setFillColor(graphics::Color::white());
        context.fillEllipse({at.x - 9, at.y - 9, 18, 18});
        context.setFillColor(graphics::Color::systemBlue());
        context.fillEllipse({at.x - 6, at.y - 6, 12, 12});
    }
}

void MapView::scheduleRenderingReport() {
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
    out.set("annotations", static_cast<int>(entries_.size()));
    out.set("overlays", static_cast<int>(overlays_.size()));
    out.set("showsUserLocation", showsUserLocation_);
}

}  // namespace platform::map
