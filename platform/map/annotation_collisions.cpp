#include <algorithm>
#include <functional>

#include "platform/map/annotation_layout.hpp"
#include "platform/map/map_view.hpp"

namespace platform::map {

namespace {

/// Cells of the grid that shown frames are filed in (about a marker's size).
constexpr double kCollisionGridCell = 32;
/// Up to this many display priorities, collisions visit the views a priority at a time
/// instead of sorting them.
constexpr std::size_t kFewLevels = 8;

}  // namespace

void AnnotationLayout::updateCollisions(bool optional) {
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
            prefetchAnnotationView(order[i + kAhead]);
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
    shownFrames_.reset(map_.bounds().insetBy(-2 * kViewMargin, -2 * kViewMargin),
                       kCollisionGridCell);
    for (const auto& [priority, index] : collisionOrder_) {
        const CollisionRecord& record = collisionRecords_[index];
        if (record.mayYield && shownFrames_.overlapsAny(record.frame)) {
            order[index]->hiddenByCollision_ = true;
        } else {
            shownFrames_.insert(record.frame, index);
        }
    }
}

bool AnnotationLayout::isHiddenByCollision(const AnnotationView& view) const {
    return view.hiddenByCollision_ && view.superview() == container_;
}

}  // namespace platform::map
