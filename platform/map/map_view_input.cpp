#include <malloc.h>

#include <cmath>

#include "platform/core/serial_queue.hpp"
#include "platform/core/thread_check.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/callout_view.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/control.hpp"

namespace platform::map {

// What the user does on the map: taps select, drags pan, pinches and the wheel zoom.

namespace {

/// A zoom or a pan has come to rest when no other follows within this time; the map is then
/// drawn crisp at its own scale.
constexpr double kMotionRestSeconds = 0.2;
/// Views waiting for reuse past a few go a share per turn of the main queue, this far apart
/// (a display refresh: frames go between).
constexpr double kDropTurnSeconds = 1.0 / 60;
// A heap trim holds the heap's lock for as long as it walks the heap (up to seconds after tens
// of thousands of views went), so every allocation of a frame waits for it: it waits for the
// map to have been left alone this long.
constexpr double kQuietBeforeTrimSeconds = 5.0;

}  // namespace

void MapView::userTap(graphics::Point point) {
    RIRI_CHECK_MAIN_QUEUE();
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
    RIRI_CHECK_MAIN_QUEUE();
    if (!scrollEnabled_) {
        return;
    }
    const MapRenderer::Motion motion = renderer_.motion();
    changeRegion(camera_.panned(dx, dy, bounds().size), false, RegionLayout::nextFrame);
    // A pan within a pinch goes on with its tiles.
    renderer_.setMotion(motion);
    renderer_.panStarted();
    movedByUser();
}

void MapView::userZoom(double factor) {
    const auto size = bounds().size;
    userZoom(factor, {size.width / 2, size.height / 2});
}

void MapView::userZoom(double factor, graphics::Point anchor) {
    RIRI_CHECK_MAIN_QUEUE();
    if (!zoomEnabled_ || !(factor > 0)) {
        return;
    }
    changeRegion(camera_.zoomed(factor, anchor, bounds().size), false, RegionLayout::nextFrame);
    renderer_.zoomStarted();
    BaseMap::readAhead(BaseMap::shared(), mapPointsPerPoint(),
                       renderer_.deviceScale().value_or(BaseMap::kReferencePixelsPerPoint));
    movedByUser();
}

void MapView::dropSurplusViews() {
    // Tens of thousands may wait after a drag across the world; letting go of them at once
    // held a frame for 150 ms.
    constexpr std::size_t kViewsDroppedPerTurn = 2000;
    if (!annotations_.dropSurplusViews(kViewsDroppedPerTurn)) {
        returnDroppedViewsMemory();
        return;
    }
    if (*dropPending_) {
        return;
    }
    *dropPending_ = true;
    std::weak_ptr<View> weakSelf = weak_from_this();
    core::MainQueue::shared().asyncAfter(kDropTurnSeconds, [weakSelf, pending = dropPending_] {
        *pending = false;
        auto self = std::static_pointer_cast<MapView>(weakSelf.lock());
        if (self && !self->handMoving_) {
            self->dropSurplusViews();
        }
    });
}

void MapView::returnDroppedViewsMemory() {
    // The heap keeps what the views freed, resident, unless it is trimmed; a trim hands back
    // every free page, so it waits for the map to rest after many views went. It runs off the
    // main thread, but its lock holds any frame that allocates meanwhile: it comes once the
    // map has been left alone for a while, and a move of the hand puts it off again.
    constexpr std::size_t kManyViews = 1000;
    if (annotations_.takeDroppedViews() >= kManyViews) {
        trimOwed_ = true;
    }
    if (!trimOwed_) {
        return;
    }
    std::weak_ptr<View> weakSelf = weak_from_this();
    heapTrim_.cancel();
    heapTrim_ = core::MainQueue::shared().asyncAfter(kQuietBeforeTrimSeconds, [weakSelf] {
        auto self = std::static_pointer_cast<MapView>(weakSelf.lock());
        if (!self || self->handMoving_) {
            return;
        }
        self->trimOwed_ = false;
        core::ConcurrentQueue::global().async([] { ::malloc_trim(0); });
    });
}

void MapView::movedByUser() {
    handMoving_ = true;
    motionRest_.cancel();
    heapTrim_.cancel();
    std::weak_ptr<View> weakSelf = weak_from_this();
    motionRest_ = core::MainQueue::shared().asyncAfter(kMotionRestSeconds, [weakSelf] {
        if (auto self = std::static_pointer_cast<MapView>(weakSelf.lock())) {
            self->renderer_.motionEnded();
            self->setNeedsDisplay();
            self->handMoving_ = false;
            if (self->annotations_.viewsDeferred() > 0) {
                // The views that waited come over the next frames; the pools go after them.
                self->setNeedsLayout();
            } else {
                self->dropSurplusViews();
            }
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

}  // namespace platform::map
