/*
 * Groups annotation views into clusters for AnnotationLayout. collectClusterCandidates picks the
 * unselected views that have a clustering identifier, and updateClusters, which reads that list,
 * buckets the candidates into overlap groups. A cluster object whose member list is unchanged is
 * kept; otherwise a new one comes from the map's delegate or a default. Views then move between
 * the container and their clusters. Clusters persist in clusters_ between calls, so their views
 * survive layouts that leave membership alone.
 */
#include <algorithm>
#include <unordered_map>

#include "platform/map/annotation_layout.hpp"
#include "platform/map/map_view.hpp"

namespace platform::map {

namespace {

/// Cells of the grid that groups are filed in (about a marker's size).
constexpr double kClusterGridCell = 32;

}  // namespace

void AnnotationLayout::collectClusterCandidates() {
    clusterCandidates_.clear();
    for (auto& entry : entries_) {
        // Selected views never join a cluster, so they stay shown on their own.
        if (entry.view && entry.view->clusteringIdentifier() && !entry.selected) {
            clusterCandidates_.push_back(&entry);
        }
    }
}

bool AnnotationLayout::updateClusters(std::vector<std::shared_ptr<AnnotationView>>& added) {
    // Views of one clustering identifier whose frames overlap are shown as one cluster, made
    // greedily in the order the annotations were added: a view joins the earliest group of
    // its identifier whose first view it overlaps. Groups are filed in a grid by their first
    // view's frame, so a view looks only at the groups around it.
    const std::vector<Entry*>& candidates = clusterCandidates_;
    // Each distinct identifier gets a small index, its position in this list, so the grid can
    // match groups by kind; identifiers are compared by value.
    std::vector<const std::string*> identifiers;
    groupOf_.resize(candidates.size());
    std::uint32_t groupCount = 0;
    if (!candidates.empty()) {
        // The grid covers the bounds grown by twice kViewMargin on each side, and is reset only
        // when there is something to file.
        groups_.reset(map_.bounds().insetBy(-2 * kViewMargin, -2 * kViewMargin), kClusterGridCell);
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
        // Only a group's first view is filed, so a view that overlaps a later member but not the
        // first starts a group of its own.
        if (const auto group = groups_.firstOverlapping(frame, kind)) {
            groupOf_[i] = *group;
        } else {
            groupOf_[i] = groupCount;
            groups_.insert(frame, groupCount++, kind);
        }
    }
    // The members of each group, in the annotations' order.
    groupStart_.assign(groupCount + 1, 0);
    // A counting sort. For example, groupOf_ {0,1,0} gives counts {0,2,1} and then starts {0,2,3},
    // so group g's members lie in [groupStart_[g], groupStart_[g+1]).
    for (const std::uint32_t group : groupOf_) {
        ++groupStart_[group + 1];
    }
    for (std::uint32_t group = 0; group < groupCount; ++group) {
        groupStart_[group + 1] += groupStart_[group];
    }
    groupMembers_.resize(candidates.size());
    {
        // next holds each group's write position. Filling in candidate order keeps members in
        // annotation order, which the cluster matching below compares against.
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
    // Members that join a cluster leave the container together afterwards.
    std::vector<AnnotationView*> joined;
    bool optional = false;
    for (std::uint32_t group = 0; group < groupCount; ++group) {
        const auto first = groupMembers_.begin() + groupStart_[group];
        const auto last = groupMembers_.begin() + groupStart_[group + 1];
        // A group of one is no cluster: its view goes back into the container if it had left it.
        const bool alone = last - first < 2;
        for (auto member = first; member != last; ++member) {
            AnnotationView& view = *(*member)->view;
            if (alone && view.superview() == nullptr) {
                container_->addSubview((*member)->view);
                drawOrderStale_ = true;
            } else if (!alone && view.superview() != nullptr) {
                // Views that now belong to a cluster are collected and removed together after the
                // loop, with their collision flag cleared first.
                joined.push_back(&view);
                view.hiddenByCollision_ = false;
            }
        }
        if (alone) {
            continue;
        }
        Cluster cluster;
        const auto same = byFirstMember.find((*first)->annotation.get());
        // An old cluster is reused only when its first member matches, it was not already taken
        // this pass, and its members equal this group's in the same order. Any change in
        // membership makes a new cluster object and view.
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
            if (auto owner = map_.delegate()) {
                // The delegate may supply the cluster annotation; with no delegate or a null
                // answer, a plain ClusterAnnotation is made.
                annotation = owner->clusterAnnotationForMembers(map_, members);
            }
            if (!annotation) {
                annotation = std::make_shared<ClusterAnnotation>(members);
            }
            cluster.annotation = annotation;
            cluster.view = makeView(annotation);
            container_->addSubview(cluster.view);
            drawOrderStale_ = true;
            // Newly made cluster views are reported to the caller through added.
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
        // Set when any cluster view could give way in collision handling, that is, when it is
        // below the required priority and not selected.
        optional = optional || (view.displayPriority_ < AnnotationView::displayPriorityRequired &&
                                !view.selected_);
        kept.push_back(std::move(cluster));
    }
    removeFromContainer(joined);
    std::vector<std::shared_ptr<AnnotationView>> gone;
    // Clusters not matched this pass hand their views to recycle.
    for (std::size_t i = 0; i < clusters_.size(); ++i) {
        if (!reused[i]) {
            gone.push_back(clusters_[i].view);
        }
    }
    recycle(gone);
    clusters_ = std::move(kept);
    return optional;
}

// Copies the current cluster annotations in group order.
std::vector<std::shared_ptr<ClusterAnnotation>> AnnotationLayout::clusterAnnotations() const {
    std::vector<std::shared_ptr<ClusterAnnotation>> list;
    for (const auto& cluster : clusters_) {
        list.push_back(cluster.annotation);
    }
    return list;
}

}  // namespace platform::map
