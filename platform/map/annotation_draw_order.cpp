#include <algorithm>

#include "platform/map/annotation_layout.hpp"

namespace platform::map {

AnnotationLayout::OrderKey AnnotationLayout::orderKey(const AnnotationView* view,
                                                      std::uint32_t index) {
    return {view->isSelected() ? view->selectedZPriority() : view->zPriority(),
            view->frame().midY(), index};
}

bool AnnotationLayout::drawsBelow(const AnnotationView* a, const AnnotationView* b) {
    return orderKey(a, 0).below(orderKey(b, 0));
}

const std::vector<AnnotationView*>& AnnotationLayout::drawOrderUnchecked() const {
    if (drawOrderStale_ || drawOrder_.size() != container_->subviews().size()) {
        drawOrder_.clear();
        drawOrder_.reserve(container_->subviews().size());
        for (const auto& view : container_->subviews()) {
            // The container holds annotation views only.
            drawOrder_.push_back(static_cast<AnnotationView*>(view.get()));
        }
        drawOrderStale_ = false;
    }
    return drawOrder_;
}

const std::vector<AnnotationView*>& AnnotationLayout::drawOrder() const {
    drawOrderUnchecked();
    // The order mostly survives from frame to frame, so it is only checked then. Each view's
    // key is read once (the views are scattered over the heap, so fetched ahead), and a
    // sort, when one is needed, compares keys rather than views.
    constexpr std::size_t kAhead = 16;
    orderKeys_.clear();
    orderKeys_.reserve(drawOrder_.size());
    // Views in order with those kept before them stay where they are; the others (views
    // that came since the last frame, or whose place a zoom changed) are sorted apart and
    // merged in, rather than sorting thousands of views that a pan leaves in their order.
    displacedKeys_.clear();
    for (std::size_t i = 0; i < drawOrder_.size(); ++i) {
        if (i + kAhead < drawOrder_.size()) {
            prefetchAnnotationView(drawOrder_[i + kAhead]);
        }
        const OrderKey key = orderKey(drawOrder_[i], static_cast<std::uint32_t>(i));
        if (!orderKeys_.empty() && key.below(orderKeys_.back())) {
            displacedKeys_.push_back(key);
        } else {
            orderKeys_.push_back(key);
        }
    }
    if (!displacedKeys_.empty()) {
        // Equal keys keep the views' order, as a stable sort of all of them would.
        const auto before = [](const OrderKey& a, const OrderKey& b) {
            return a.below(b) || (!b.below(a) && a.index < b.index);
        };
        std::sort(displacedKeys_.begin(), displacedKeys_.end(), before);
        const auto middle = orderKeys_.end() - orderKeys_.begin();
        orderKeys_.insert(orderKeys_.end(), displacedKeys_.begin(), displacedKeys_.end());
        std::inplace_merge(orderKeys_.begin(), orderKeys_.begin() + middle, orderKeys_.end(),
                           before);
        orderedViews_.resize(drawOrder_.size());
        for (std::size_t i = 0; i < orderKeys_.size(); ++i) {
            orderedViews_[i] = drawOrder_[orderKeys_[i].index];
        }
        // The container takes the same order, so that the order rebuilt from it after views
        // come or go is this one, and only those that came are out of place (rather than
        // every view, in the order they arrived).
        const auto& subviews = container_->subviews();
        if (std::equal(drawOrder_.begin(), drawOrder_.end(), subviews.begin(), subviews.end(),
                       [](const AnnotationView* view, const std::shared_ptr<ui::View>& sub) {
                           return view == sub.get();
                       })) {
            containerOrder_.resize(orderKeys_.size());
            for (std::size_t i = 0; i < orderKeys_.size(); ++i) {
                containerOrder_[i] = orderKeys_[i].index;
            }
            container_->reorderSubviews(containerOrder_);
        }
        drawOrder_.swap(orderedViews_);
    }
    return drawOrder_;
}

}  // namespace platform::map
