#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/pointer_index.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/map/annotation.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/cluster_annotation.hpp"
#include "platform/map/frame_grid.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/written_name.hpp"

namespace platform::map {

class MapView;

/// Fetches the parts of an annotation view that a layout or a frame reads, ahead of the
/// loop reaching it: thousands of views scattered over the heap otherwise keep it waiting
/// on memory.
inline void prefetchAnnotationView(const AnnotationView* view) {
    __builtin_prefetch(view);
    __builtin_prefetch(reinterpret_cast<const char*>(view) + 64);
}

/// The map's annotations and the views that show them: which annotations have a view (those
/// in or near the visible area), where each view stands, which overlapping views merge into
/// a cluster, which give way to others of a higher display priority, the drawing order, and
/// the reuse pools. Views are subviews of the map's annotation container.
class AnnotationLayout {
  public:
    using ViewFactory = std::function<std::shared_ptr<AnnotationView>(
        std::shared_ptr<Annotation> annotation, const std::string& reuseIdentifier)>;

    /// Views are kept this many points beyond the visible edges, so a small pan makes none.
    static constexpr double kViewMargin = 64;
    /// Views kept for reuse per identifier once the map rests.
    static constexpr std::size_t kMostWaitingViews = 64;

    /// `map` owns the layout and the container and outlives both.
    AnnotationLayout(MapView& map, std::shared_ptr<ui::View> container);
    AnnotationLayout(const AnnotationLayout&) = delete;
    AnnotationLayout& operator=(const AnnotationLayout&) = delete;

    const std::shared_ptr<ui::View>& container() const { return container_; }

    void add(const std::vector<std::shared_ptr<Annotation>>& annotations);
    /// Whether a selected annotation with a view was among those removed.
    bool remove(const std::vector<std::shared_ptr<Annotation>>& annotations);
    std::vector<std::shared_ptr<Annotation>> annotations() const;
    std::size_t count() const { return entries_.size(); }
    std::shared_ptr<AnnotationView> viewForAnnotation(
        const std::shared_ptr<Annotation>& annotation) const;

    void registerViewClass(const std::string& reuseIdentifier, ViewFactory factory);
    std::shared_ptr<AnnotationView> dequeueReusableView(const std::string& reuseIdentifier);
    std::shared_ptr<AnnotationView> dequeueReusableView(
        const std::string& reuseIdentifier, const std::shared_ptr<Annotation>& annotation);
    std::size_t reusableViewCount(const std::string& reuseIdentifier) const;
    /// Lets go of the waiting views past kMostWaitingViews of each identifier, oldest first,
    /// `most` at most; whether more wait past it.
    bool dropSurplusViews(std::size_t most = SIZE_MAX);
    /// Views let go from the reuse pools since the last call.
    std::size_t takeDroppedViews() { return std::exchange(droppedViews_, 0); }

    /// What a layout may make of the views that come into the area: all of them by default.
    /// While the hand moves the map, a frame where tens of thousands of markers come into view
    /// would spend a quarter of a second making views that the collisions mostly hide; so
    /// they come over the following frames.
    struct ViewBudget {
        /// Views made at most (those of selected annotations come whatever the budget).
        std::size_t most = 0;
        /// Only views on a spot that no view covers yet: the others wait (for a later
        /// layout without this) rather than being made to be hidden.
        bool uncoveredOnly = false;
        /// The budget holds only where more than `most` views come: fewer are all made.
        bool onlyPastMost = false;
    };
    /// Points a side of the spots that uncoveredOnly looks at (a small marker's size).
    static constexpr double kSpot = 8;

    /// Makes, moves, clusters and recycles views for the map's current region; the views
    /// made on the way.
    std::vector<std::shared_ptr<AnnotationView>> layOut(
        const std::optional<ViewBudget>& budget = std::nullopt);
    /// Annotations in the area that the last layout left without a view (its budget ran
    /// out): the next layout makes them, whatever changed since.
    std::size_t viewsDeferred() const { return deferred_; }
    /// Whether a view shows an annotation (or cluster) that is not selected.
    bool hasUnselectedViews() const;

    /// Whether the annotation (or cluster) has something to select.
    bool canSelect(const std::shared_ptr<Annotation>& annotation) const;
    /// Marks the annotation selected: the view to show it selected, none when it already was.
    std::shared_ptr<AnnotationView> select(const std::shared_ptr<Annotation>& annotation);
    /// Marks it deselected: the view that showed it selected, none when it was not.
    std::shared_ptr<AnnotationView> deselect(const std::shared_ptr<Annotation>& annotation);
    std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;
    /// The views of the selected annotations (not clusters) that have one.
    std::vector<AnnotationView*> selectedViews() const;

    bool isHiddenByCollision(const AnnotationView& view) const;
    std::vector<std::shared_ptr<ClusterAnnotation>> clusterAnnotations() const;

    /// The container's views in drawing order, bottom first.
    const std::vector<AnnotationView*>& drawOrder() const;
    /// The same, as last put in order (not checked again).
    const std::vector<AnnotationView*>& drawOrderUnchecked() const;
    /// Whether `a` is drawn below `b`.
    static bool drawsBelow(const AnnotationView* a, const AnnotationView* b);

    /// Counts changes to the markers and their views: what a frame noted of them stands
    /// while it stays.
    std::uint64_t changes() const { return *markerChanges_; }
    /// Full layouts done (they set flags of the views without counting them as changes).
    std::uint64_t layouts() const { return layouts_; }

    /// The names the markers write, for the base map to keep clear of. A marker's stays
    /// while its annotation is on the map, also once its view has gone with the visible
    /// area: the base map's kept tiles need not be drawn again as the map pans.
    std::span<const WrittenName> writtenNames() const { return writtenNameList_; }
    /// Counts changes to writtenNames().
    std::uint64_t writtenNameChanges() const { return writtenNameChanges_; }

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
        /// Its view writes a name, noted in writtenNames_.
        bool writesName = false;
        location::Coordinate coordinate;
        MapPoint point;
    };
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
    struct Cluster {
        std::shared_ptr<ClusterAnnotation> annotation;
        std::shared_ptr<AnnotationView> view;
    };
    struct CollisionRecord {
        graphics::Rect frame;
        float priority;
        bool mayYield;
    };
    /// What the last full layout started from: while it stands, the views stand where that
    /// layout left them, and a layout need not fetch each of them from memory again.
    struct LayoutInputs {
        std::uint64_t changes = 0;
        MapRect shown;
        graphics::Rect bounds;
        friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
    };

    Entry* findEntry(const Annotation* annotation);
    std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<Annotation>& annotation);
    void attachView(Entry& entry, std::shared_ptr<AnnotationView> view,
                    std::vector<std::shared_ptr<AnnotationView>>& added);
    void recycle(const std::shared_ptr<AnnotationView>& view);
    /// Recycles the views taken out of entries (or clusters), leaving the container in one
    /// pass; empties `views`.
    void recycle(std::vector<std::shared_ptr<AnnotationView>>& views);
    /// Takes views out of the container in one pass.
    void removeFromContainer(const std::vector<AnnotationView*>& views);
    /// Places a shown entry's view and notes what clustering and collisions need of it;
    /// whether it may give way to another.
    bool placeShown(Entry& entry, const MapRect& shown, double mapPointsPerPoint);
    void placeView(AnnotationView& view, location::Coordinate coordinate) const;
    void placeView(AnnotationView& view, MapPoint point, const MapRect& shown,
                   double mapPointsPerPoint) const;
    static OrderKey orderKey(const AnnotationView* view, std::uint32_t index);
    /// Groups clusterCandidates_ into clusters; whether a cluster view is below the required
    /// display priority.
    bool updateClusters(std::vector<std::shared_ptr<AnnotationView>>& added);
    void collectClusterCandidates();
    /// Keeps of entering_ those the budget makes now (selected ones, then one on each spot
    /// not covered yet, then the others, each in the annotations' order) and counts the
    /// others in deferred_.
    void chooseEntering(const ViewBudget& budget, const MapRect& shown, double mapPointsPerPoint);
    /// Notes the name the entry's view writes, or that it writes none any more.
    void noteWrittenName(Entry& entry, AnnotationView& view);
    void forgetWrittenName(const Annotation* annotation);
    void listWrittenNames();
    /// Hides views that give way to others (only needed once some view may: `optional`).
    void updateCollisions(bool optional);
    /// Something a layout or a frame reads of the markers changed (the views count their
    /// own changes into the same count).
    void markersChanged() { ++*markerChanges_; }

    MapView& map_;
    std::shared_ptr<ui::View> container_;

    std::vector<Entry> entries_;
    /// Where each annotation's entry is.
    core::PointerIndex<Annotation> index_;
    /// Annotations whose coordinate may change, so a layout reads them every time.
    std::size_t movingAnnotations_ = 0;
    std::shared_ptr<std::uint64_t> markerChanges_ = std::make_shared<std::uint64_t>(0);
    std::optional<LayoutInputs> laidOut_;
    std::uint64_t layouts_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::map<std::string, ViewFactory> factories_;
    std::map<const Annotation*, WrittenName> writtenNames_;
    std::vector<WrittenName> writtenNameList_;
    std::uint64_t writtenNameChanges_ = 0;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reusable_;
    std::size_t droppedViews_ = 0;
    std::vector<Cluster> clusters_;
    std::shared_ptr<AnnotationView> selectedClusterView_;
    // Working storage of a layout, kept from one to the next.
    std::vector<std::shared_ptr<AnnotationView>> leaving_;
    std::vector<Entry*> entering_;
    std::vector<Entry*> enteringNow_;
    std::vector<Entry*> enteringLater_;
    std::vector<std::uint8_t> coveredSpots_;
    std::size_t deferred_ = 0;
    std::vector<Entry*> clusterCandidates_;
    std::vector<std::uint32_t> groupOf_;
    std::vector<std::uint32_t> groupStart_;
    std::vector<Entry*> groupMembers_;
    FrameGrid groups_;
    std::vector<CollisionRecord> collisionRecords_;
    std::vector<float> collisionLevels_;
    std::vector<std::pair<float, std::uint32_t>> collisionOrder_;
    FrameGrid shownFrames_;

    mutable std::vector<AnnotationView*> drawOrder_;
    mutable bool drawOrderStale_ = true;
    // Working storage of drawOrder(), kept from one frame to the next.
    mutable std::vector<OrderKey> orderKeys_;
    mutable std::vector<OrderKey> displacedKeys_;
    mutable std::vector<AnnotationView*> orderedViews_;
    mutable std::vector<std::uint32_t> containerOrder_;
};

}  // namespace platform::map
