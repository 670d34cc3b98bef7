/*
 * Keeps each annotation in an entry of a vector, found by pointer through an index, and gives
 * entries views only while they are selected or lie in the visible area plus a margin. Each layOut
 * projects coordinates, places the views already shown, returns leaving views to per-identifier
 * reuse pools, then makes the entering views (all, or as many as a budget allows) and adds them to
 * the container in one batch before clustering and collisions run. A shared change counter, bumped
 * by this class and by the views that hold it, lets layOut skip a call when neither it, the
 * visible region, the bounds, moving coordinates, clusters nor deferred views call for work.
 * Selection makes a view at once, even outside the area, and the names views write are kept per
 * annotation and flattened into a list with its own change count.
 */
#include "platform/map/annotation_layout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "platform/map/map_view.hpp"
#include "platform/map/marker_annotation_view.hpp"

namespace platform::map {

AnnotationLayout::AnnotationLayout(MapView& map, std::shared_ptr<ui::View> container)
    : map_(map), container_(std::move(container)) {}

// The returned pointer goes stale once add grows entries_ or remove erases from it.
AnnotationLayout::Entry* AnnotationLayout::findEntry(const Annotation* annotation) {
    const auto found = index_.find(annotation);
    return found ? &entries_[*found] : nullptr;
}

void AnnotationLayout::add(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    // Room for the whole batch at once: 50,000 markers otherwise move the entries and
    // rehash the index a dozen times as they come. Grown by at least half, so markers
    // added a few at a time do not reallocate on every call.
    const std::size_t needed = entries_.size() + annotations.size();
    if (needed > entries_.capacity()) {
        // For example, 95 entries with capacity 100 and 10 more coming: needed is 105, which
        // exceeds 100, so room is max(105, 150) = 150.
        const std::size_t room = std::max(needed, entries_.capacity() + entries_.capacity() / 2);
        entries_.reserve(room);
        index_.reserve(room);
    }
    for (const auto& annotation : annotations) {
        // Null annotations are skipped, and so are those the index already holds (insert fails).
        // The index records the slot that the push_back below is about to fill.
        if (!annotation || !index_.insert(annotation.get(), entries_.size())) {
            continue;
        }
        // While this count is nonzero, layOut never skips, because such coordinates must be read
        // again.
        if (!annotation->hasFixedCoordinate()) {
            ++movingAnnotations_;
        }
        // The order value comes from nextOrder_, which only grows, so it is never reused even
        // after removals.
        entries_.push_back({annotation,
                            nullptr,
                            nextOrder_++,
                            false,
                            false,
                            annotation->hasFixedCoordinate(),
                            false,
                            {},
                            {}});
    }
    // Bumps the shared count so that the next layOut sees changed inputs and runs.
    markersChanged();
}

bool AnnotationLayout::remove(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    // Only pointers the index knows are kept, so unknown or null annotations are ignored. When
    // none remain, the method returns before anything changes.
    std::unordered_set<const Annotation*> gone;
    for (const auto& annotation : annotations) {
        if (annotation && index_.contains(annotation.get())) {
            gone.insert(annotation.get());
        }
    }
    if (gone.empty()) {
        return false;
    }
    bool selectedGone = false;
    std::vector<std::shared_ptr<AnnotationView>> views;
    for (auto& entry : entries_) {
        // The name is forgotten whether or not the entry still has a view, since names outlive
        // views that left the area.
        if (gone.contains(entry.annotation.get()) && entry.writesName) {
            forgetWrittenName(entry.annotation.get());
        }
        if (gone.contains(entry.annotation.get()) && entry.view) {
            // Only selected entries that have a view count toward the result.
            selectedGone = selectedGone || entry.selected;
            views.push_back(std::move(entry.view));
            entry.view.reset();
        }
    }
    recycle(views);
    // erase_if keeps the remaining entries in their order, but their positions shift, so the index
    // and the moving count are rebuilt from scratch.
    std::erase_if(entries_,
                  [&](const Entry& entry) { return gone.contains(entry.annotation.get()); });
    index_.clear();
    movingAnnotations_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_.insert(entries_[i].annotation.get(), i);
        if (!entries_[i].fixed) {
            ++movingAnnotations_;
        }
    }
    markersChanged();
    std::vector<std::shared_ptr<AnnotationView>> added;
    // Clusters are regrouped here at once, over the candidates gathered again from the remaining
    // entries.
    collectClusterCandidates();
    updateClusters(added);
    return selectedGone;
}

std::vector<std::shared_ptr<Annotation>> AnnotationLayout::annotations() const {
    std::vector<std::shared_ptr<Annotation>> list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_) {
        list.push_back(entry.annotation);
    }
    return list;
}

std::shared_ptr<AnnotationView> AnnotationLayout::viewForAnnotation(
    const std::shared_ptr<Annotation>& annotation) const {
    if (!annotation) {
        return nullptr;
    }
    // Entries are searched first; an entry without a view gives null rather than falling through
    // to the clusters.
    if (const auto found = index_.find(annotation.get())) {
        return entries_[*found].view;
    }
    for (const auto& cluster : clusters_) {
        if (cluster.annotation == annotation) {
            return cluster.view;
        }
    }
    return nullptr;
}

void AnnotationLayout::registerViewClass(const std::string& reuseIdentifier, ViewFactory factory) {
    // Registering an identifier again replaces its factory.
    factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<AnnotationView> AnnotationLayout::dequeueReusableView(
    const std::string& reuseIdentifier) {
    auto found = reusable_.find(reuseIdentifier);
    if (found == reusable_.end() || found->second.empty()) {
        return nullptr;
    }
    // Takes the most recently recycled view, from the back; dropSurplusViews trims from the front,
    // so the oldest views go first.
    auto view = std::move(found->second.back());
    found->second.pop_back();
    view->prepareForReuse();
    return view;
}

std::shared_ptr<AnnotationView> AnnotationLayout::dequeueReusableView(
    const std::string& reuseIdentifier, const std::shared_ptr<Annotation>& annotation) {
    const auto factory = factories_.find(reuseIdentifier);
    // Throws whenever the identifier has no factory, even if views for it are waiting in the pool.
    if (factory == factories_.end()) {
        throw std::logic_error("no annotation view class registered for \"" + reuseIdentifier +
                               "\"");
    }
    // A pooled view is given the annotation here, while a new view gets it through the factory
    // call.
    if (auto view = dequeueReusableView(reuseIdentifier)) {
        view->setAnnotation(annotation);
        return view;
    }
    return factory->second(annotation, reuseIdentifier);
}

std::size_t AnnotationLayout::reusableViewCount(const std::string& reuseIdentifier) const {
    const auto found = reusable_.find(reuseIdentifier);
    return found == reusable_.end() ? 0 : found->second.size();
}

std::shared_ptr<AnnotationView> AnnotationLayout::makeView(
    const std::shared_ptr<Annotation>& annotation) {
    std::shared_ptr<AnnotationView> view;
    // The delegate's view wins. A plain marker is used only when there is no delegate or it
    // returns none.
    if (auto owner = map_.delegate()) {
        view = owner->viewForAnnotation(map_, annotation);
    }
    if (!view) {
        auto marker = std::make_shared<MarkerAnnotationView>(annotation, std::nullopt);
        if (const auto* cluster = dynamic_cast<const ClusterAnnotation*>(annotation.get())) {
            // A cluster's marker shows its member count; for example, 12 members show "12".
            marker->setGlyphText(std::to_string(cluster->memberAnnotations().size()));
        }
        view = marker;
    }
    // The annotation is set on whatever view is used, including one the delegate built for another
    // annotation.
    if (view->annotation() != annotation) {
        view->setAnnotation(annotation);
    }
    return view;
}

void AnnotationLayout::placeView(AnnotationView& view, location::Coordinate coordinate) const {
    placeView(view, mapPointForCoordinate(coordinate), map_.visibleMapRect(),
              map_.mapPointsPerPoint());
}

void AnnotationLayout::placeView(AnnotationView& view, MapPoint point, const MapRect& shown,
                                 double mapPointsPerPoint) const {
    // As pointForMapPoint, with the region worked out once for all the views placed.
    double dx = point.x - shown.origin.x;
    // Chooses the copy of the world nearest the middle of the shown rect. With shown width 0.2W
    // and dx = -0.9W (W = kMapWorldSize): (-0.9W - 0.1W)/W = -1, which rounds to -1, so dx becomes
    // 0.1W and the marker draws just right of the left edge.
    dx -= std::round((dx - shown.size.width / 2) / kMapWorldSize) * kMapWorldSize;
    const graphics::Point at{dx / mapPointsPerPoint,
                             (point.y - shown.origin.y) / mapPointsPerPoint};
    const graphics::Size size = view.bounds().size;
    const graphics::Point offset = view.centerOffset();
    // The frame is centred on the point, then shifted by the view's centerOffset.
    const graphics::Rect frame(at.x + offset.x - size.width / 2, at.y + offset.y - size.height / 2,
                               size.width, size.height);
    // Setting the frame only when it differs leaves unmoved views untouched.
    if (!(view.frame() == frame)) {
        view.setFrame(frame);
    }
}

void AnnotationLayout::attachView(Entry& entry, std::shared_ptr<AnnotationView> view,
                                  std::vector<std::shared_ptr<AnnotationView>>& added) {
    entry.view = std::move(view);
    // The view now bumps the same shared counter as the layout whenever it changes.
    entry.view->changes_ = markerChanges_;
    markersChanged();
    drawOrderStale_ = true;
    added.push_back(entry.view);
}

void AnnotationLayout::recycle(const std::shared_ptr<AnnotationView>& view) {
    if (!view) {
        return;
    }
    std::vector<std::shared_ptr<AnnotationView>> one{view};
    recycle(one);
}

void AnnotationLayout::removeFromContainer(const std::vector<AnnotationView*>& views) {
    if (views.empty()) {
        return;
    }
    // Copies the pointers into the ui::View* form the container expects, so all views leave in one
    // call.
    container_->removeSubviews(std::vector<ui::View*>(views.begin(), views.end()));
    drawOrderStale_ = true;
}

void AnnotationLayout::recycle(std::vector<std::shared_ptr<AnnotationView>>& views) {
    // Null slots, such as those from entries without views, are dropped first. An empty list then
    // returns before touching the container or the counter.
    std::erase(views, nullptr);
    if (views.empty()) {
        return;
    }
    std::vector<AnnotationView*> gone;
    gone.reserve(views.size());
    for (const auto& view : views) {
        gone.push_back(view.get());
    }
    removeFromContainer(gone);
    for (const auto& view : views) {
        // A pooled view stops counting into the map's changes, and its collision and selection
        // state is cleared before reuse.
        view->changes_.reset();
        view->hiddenByCollision_ = false;
        if (view->isSelected()) {
            view->setSelected(false, false);
        }
        // Views with no reuse identifier, or an empty one, are not pooled. Clearing `views` below
        // releases this class's hold on them.
        if (view->reuseIdentifier() && !view->reuseIdentifier()->empty()) {
            reusable_[*view->reuseIdentifier()].push_back(view);
        }
    }
    markersChanged();
    views.clear();
}

bool AnnotationLayout::placeShown(Entry& entry, const MapRect& shown, double mapPointsPerPoint) {
    AnnotationView& view = *entry.view;
    placeView(view, entry.point, shown, mapPointsPerPoint);
    // Checking entry.writesName as well catches a view that has stopped writing a name, so its old
    // name is forgotten.
    if (view.writesNames_ || entry.writesName) {
        noteWrittenName(entry, view);
    }
    if (view.needsLayout()) {
        view.layoutIfNeeded();  // the container leaves its views to the map
    }
    // Written only when set, so that views left as they were stay clean in the cache.
    if (view.hiddenByCollision_) {
        view.hiddenByCollision_ = false;
    }
    // Selected entries are never clustering candidates.
    if (view.clusteringIdentifier_ && !entry.selected) {
        clusterCandidates_.push_back(&entry);
    }
    // A view may give way only if it is below the required priority and is not selected.
    return view.displayPriority_ < AnnotationView::displayPriorityRequired && !view.selected_;
}

std::vector<std::shared_ptr<AnnotationView>> AnnotationLayout::layOut(
    const std::optional<ViewBudget>& budget) {
    const double scale = map_.mapPointsPerPoint();
    // A negative inset grows the visible rect by the margin in map points; at 10 map points per
    // point, that is 640 on each side.
    const MapRect area = map_.visibleMapRect().insetBy(-kViewMargin * scale, -kViewMargin * scale);
    auto inArea = [&](MapPoint point) {
        // An area as wide as the world covers every x, so only y is tested; otherwise the point
        // and its copies one world to the left and right are tried.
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
    const MapRect shownRect = map_.visibleMapRect();
    // Where neither the region nor any marker changed since the last layout, its views
    // stand as it left them (their changes are counted), so thousands of them are not
    // fetched from memory again. Coordinates that may move, and the clusters' (which a
    // delegate may make), are read on each layout.
    const LayoutInputs inputs{*markerChanges_, shownRect, map_.bounds()};
    // All four conditions must hold to skip. Moving coordinates, clusters and deferred views each
    // force a full pass.
    if (laidOut_ == inputs && movingAnnotations_ == 0 && clusters_.empty() && deferred_ == 0) {
        return {};
    }
    // Counted from the start: what this layout changes itself is laid out again next time.
    laidOut_ = inputs;
    ++layouts_;
    std::vector<std::shared_ptr<AnnotationView>> added;
    // One pass over the annotations places their views and notes what clustering and
    // collisions need, so that each view is fetched from memory once per layout. Views that
    // leave go after the pass, all at once, and then the views that come are made (reusing
    // those that left).
    clusterCandidates_.clear();
    leaving_.clear();
    entering_.clear();
    bool optional = false;
    // Entries kAhead slots ahead are prefetched. For fixed entries the annotation is not read once
    // placed, so it is not prefetched.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i + kAhead < entries_.size()) {
            const Entry& ahead = entries_[i + kAhead];
            if (!ahead.fixed) {
                __builtin_prefetch(ahead.annotation.get());
            }
            if (ahead.view) {
                prefetchAnnotationView(ahead.view.get());
            }
        }
        Entry& entry = entries_[i];
        // The coordinate is read only for unplaced or moving entries, and projected again only
        // when it differs from the one last seen.
        if (!entry.placed || !entry.fixed) {
            const location::Coordinate coordinate = entry.annotation->coordinate();
            if (!entry.placed || !(entry.coordinate == coordinate)) {
                entry.coordinate = coordinate;
                entry.point = mapPointForCoordinate(coordinate);
                entry.placed = true;
            }
        }
        // Selected entries keep their view wherever they are.
        const bool shown = entry.selected || inArea(entry.point);
        if (!shown) {
            if (entry.view) {
                leaving_.push_back(std::move(entry.view));
                entry.view.reset();
            }
            continue;
        }
        // Views are made only after the pass, once the leaving views are back in the pools for
        // makeView's delegate to reuse.
        if (!entry.view) {
            entering_.push_back(&entry);
            continue;
        }
        // placeShown stands first in the `||` so it runs for every entry even after optional is
        // already true.
        optional = placeShown(entry, shownRect, scale) || optional;
    }
    recycle(leaving_);
    // Reset here so that deferred_ is nonzero after this layout only if chooseEntering held some
    // views back.
    deferred_ = 0;
    if (budget && !entering_.empty()) {
        chooseEntering(*budget, shownRect, scale);
    }
    if (!entering_.empty()) {
        // Candidates found in the pass and those found among entering entries form two runs, each
        // in entry order. Entries are contiguous, so pointer order is entry order and
        // inplace_merge joins the two runs.
        const std::size_t placedCandidates = clusterCandidates_.size();
        const std::size_t firstAdded = added.size();
        for (Entry* entry : entering_) {
            attachView(*entry, makeView(entry->annotation), added);
            optional = placeShown(*entry, shownRect, scale) || optional;
        }
        // Into the container together, in the same order: one by one, each would look up
        // the container's window (thousands of views come as a map opens).
        container_->addSubviews(
            std::span<const std::shared_ptr<AnnotationView>>(added).subspan(firstAdded));
        // Clusters are made in the annotations' order (entries lie in it in memory).
        std::inplace_merge(
            clusterCandidates_.begin(),
            clusterCandidates_.begin() + static_cast<std::ptrdiff_t>(placedCandidates),
            clusterCandidates_.end(), std::less<>());
    }
    // updateClusters is called first so that it runs on every layout.
    optional = updateClusters(added) || optional;
    // Cluster views count their changes into the map's count too.
    for (const Cluster& cluster : clusters_) {
        // Written only when it differs, like the other flags, to avoid touching views that did not
        // change.
        if (cluster.view->changes_ != markerChanges_) {
            cluster.view->changes_ = markerChanges_;
        }
    }
    updateCollisions(optional);
    if (deferred_ > 0) {
        // Views are missing though nothing changed: the next layout is not skipped.
        laidOut_.reset();
    }
    return added;
}

void AnnotationLayout::chooseEntering(const ViewBudget& budget, const MapRect& shown,
                                      double mapPointsPerPoint) {
    // Returns when the entering views fit within `most` and spot coverage is not required. For
    // example, with most 500 and 300 entering, all are made unless uncoveredOnly is set without
    // onlyPastMost.
    if ((!budget.uncoveredOnly || budget.onlyPastMost) && entering_.size() <= budget.most) {
        return;
    }
    // The spots of the area (the view and its margin) that views already stand on.
    const graphics::Size size = map_.bounds().size;
    // The spot grid spans the view and its margin on each side; a 390-point width gives ceil((390
    // + 128) / 8) = 65 columns.
    const auto columns =
        static_cast<std::size_t>(std::ceil((size.width + 2 * kViewMargin) / kSpot));
    const auto rows = static_cast<std::size_t>(std::ceil((size.height + 2 * kViewMargin) / kSpot));
    coveredSpots_.assign(columns * rows, 0);
    auto spotOf = [&](MapPoint point) -> std::optional<std::size_t> {
        // As placeView, on the copy of the world nearest the view's middle.
        double dx = point.x - shown.origin.x;
        dx -= std::round((dx - shown.size.width / 2) / kMapWorldSize) * kMapWorldSize;
        // Adding kViewMargin makes the left margin strip start at column 0.
        const double x = std::floor((dx / mapPointsPerPoint + kViewMargin) / kSpot);
        const double y =
            std::floor(((point.y - shown.origin.y) / mapPointsPerPoint + kViewMargin) / kSpot);
        // The test is negated so that NaN coordinates also yield no spot.
        if (!(x >= 0 && y >= 0 && x < static_cast<double>(columns) &&
              y < static_cast<double>(rows))) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x);
    };
    for (const Entry& entry : entries_) {
        if (entry.view) {
            if (const auto spot = spotOf(entry.point)) {
                coveredSpots_[*spot] = 1;
            }
        }
    }
    // Selected annotations first, whatever the budget; then one view on each spot not yet
    // covered, so that markers alone somewhere show at once; then the others.
    std::vector<Entry*>& now = enteringNow_;
    std::vector<Entry*>& later = enteringLater_;
    now.clear();
    later.clear();
    for (Entry* entry : entering_) {
        if (entry->selected) {
            now.push_back(entry);
        }
    }
    // Selected entries never count against the budget: most is raised to at least their number.
    const std::size_t most = std::max(budget.most, now.size());
    for (Entry* entry : entering_) {
        if (entry->selected) {
            continue;
        }
        const auto spot = spotOf(entry->point);
        // An entry is taken now only while the budget lasts and if its spot is on the grid and
        // still uncovered. It then covers that spot, so later entries on the same spot wait.
        if (now.size() < most && spot && coveredSpots_[*spot] == 0) {
            coveredSpots_[*spot] = 1;
            now.push_back(entry);
        } else {
            later.push_back(entry);
        }
    }
    std::size_t taken = 0;
    if (!budget.uncoveredOnly) {
        // now.size() never exceeds most, so the subtraction cannot wrap. The later entries fill
        // what remains of the budget in their order.
        taken = std::min(later.size(), most - now.size());
        now.insert(now.end(), later.begin(), later.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    deferred_ = later.size() - taken;
    // Swapping keeps both buffers' storage for the next layout.
    entering_.swap(now);
    // In the annotations' order again (entries lie in it in memory), as clusters need.
    std::sort(entering_.begin(), entering_.end(), std::less<>());
}

bool AnnotationLayout::hasUnselectedViews() const {
    const auto& views = container_->subviews();
    // The static_cast relies on the container holding only annotation views.
    return std::any_of(views.begin(), views.end(), [](const auto& view) {
        // The container holds annotation views only.
        return !static_cast<const AnnotationView*>(view.get())->isSelected();
    });
}

bool AnnotationLayout::dropSurplusViews(std::size_t most) {
    // Views that left wait for the views that come; past a few, once the map rests, they would
    // only hold memory (a drag across the world leaves tens of thousands behind).
    bool more = false;
    for (auto& [identifier, waiting] : reusable_) {
        if (waiting.size() > kMostWaitingViews) {
            // `most` is shared across identifiers in map order. For example, 100 waiting with most
            // 20 drops 20, leaving 80, which is still over 64, so the result is true.
            const auto surplus = std::min(waiting.size() - kMostWaitingViews, most);
            // Recycled views join the back, so the front holds the oldest.
            waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(surplus));
            droppedViews_ += surplus;
            most -= surplus;
            more = more || waiting.size() > kMostWaitingViews;
        }
    }
    return more;
}

void AnnotationLayout::noteWrittenName(Entry& entry, AnnotationView& view) {
    const auto box = view.writesNames_ ? view.writtenNameBox() : std::nullopt;
    if (!box) {
        if (entry.writesName) {
            entry.writesName = false;
            forgetWrittenName(entry.annotation.get());
        }
        return;
    }
    const graphics::Point offset = view.centerOffset();
    // The name's box is shifted by centerOffset and stored along with the annotation's map point.
    const WrittenName name{entry.point, box->offsetBy(offset.x, offset.y)};
    const auto [at, added] = writtenNames_.try_emplace(entry.annotation.get(), name);
    entry.writesName = true;
    // An unchanged name leaves the list and its counter alone, so views that stay as they were
    // cost no rebuild.
    if (!added && at->second == name) {
        return;
    }
    at->second = name;
    listWrittenNames();
}

void AnnotationLayout::forgetWrittenName(const Annotation* annotation) {
    if (writtenNames_.erase(annotation) != 0) {
        listWrittenNames();
    }
}

void AnnotationLayout::listWrittenNames() {
    // The whole list is rebuilt in the map's pointer order on every change, and the counter marks
    // the new list.
    writtenNameList_.clear();
    for (const auto& [annotation, written] : writtenNames_) {
        writtenNameList_.push_back(written);
    }
    ++writtenNameChanges_;
}

bool AnnotationLayout::canSelect(const std::shared_ptr<Annotation>& annotation) const {
    // Annotations without a view are selectable too: select makes their view.
    return annotation && (index_.contains(annotation.get()) || viewForAnnotation(annotation));
}

std::shared_ptr<AnnotationView> AnnotationLayout::select(
    const std::shared_ptr<Annotation>& annotation) {
    Entry* entry = annotation ? findEntry(annotation.get()) : nullptr;
    if (entry == nullptr) {
        // Non-entries are looked up among cluster views; the result, possibly null, becomes the
        // selected cluster view.
        selectedClusterView_ = viewForAnnotation(annotation);
        return selectedClusterView_;
    }
    if (entry->selected) {
        return nullptr;
    }
    entry->selected = true;
    // Bumped before the view is made so that the next layout runs.
    markersChanged();
    if (!entry->view) {
        std::vector<std::shared_ptr<AnnotationView>> added;
        // A selected annotation gets its view now, even outside the area. It is placed from its
        // current coordinate rather than the entry's cached point.
        attachView(*entry, makeView(entry->annotation), added);
        container_->addSubview(entry->view);
        placeView(*entry->view, entry->annotation->coordinate());
    }
    return entry->view;
}

std::shared_ptr<AnnotationView> AnnotationLayout::deselect(
    const std::shared_ptr<Annotation>& annotation) {
    if (Entry* entry = annotation ? findEntry(annotation.get()) : nullptr) {
        if (!entry->selected) {
            return nullptr;
        }
        entry->selected = false;
        markersChanged();
        // The view stays attached; a later layout recycles it if it has left the area.
        return entry->view;
    }
    if (selectedClusterView_ && selectedClusterView_->annotation() == annotation) {
        // Clears the stored cluster view while returning it.
        return std::exchange(selectedClusterView_, nullptr);
    }
    return nullptr;
}

std::vector<AnnotationView*> AnnotationLayout::selectedViews() const {
    std::vector<AnnotationView*> views;
    for (const auto& entry : entries_) {
        if (entry.selected && entry.view) {
            views.push_back(entry.view.get());
        }
    }
    return views;
}

std::vector<std::shared_ptr<Annotation>> AnnotationLayout::selectedAnnotations() const {
    std::vector<std::shared_ptr<Annotation>> list;
    for (const auto& entry : entries_) {
        if (entry.selected) {
            list.push_back(entry.annotation);
        }
    }
    if (selectedClusterView_) {
        // The selected cluster's annotation comes last, after the entries.
        list.push_back(selectedClusterView_->annotation());
    }
    return list;
}

}  // namespace platform::map
