#include <algorithm>

#include "platform/core/main_queue.hpp"
#include "platform/core/thread_check.hpp"
#include "platform/map/callout_view.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/control.hpp"

namespace platform::map {

// The map's annotations, kept and laid out by its annotation layout, and their selection
// with the callout it shows.

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
    addAnnotations({annotation});
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    RIRI_CHECK_MAIN_QUEUE();
    annotations_.add(annotations);
    setNeedsLayout();
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
    removeAnnotations({annotation});
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    RIRI_CHECK_MAIN_QUEUE();
    if (annotations_.remove(annotations) && callout_) {
        hideCallout();
    }
    setNeedsLayout();
}

std::vector<std::shared_ptr<Annotation>> MapView::annotations() const {
    return annotations_.annotations();
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(
    const std::shared_ptr<Annotation>& annotation) const {
    return annotations_.viewForAnnotation(annotation);
}

void MapView::registerAnnotationViewClass(const std::string& reuseIdentifier, ViewFactory factory) {
    annotations_.registerViewClass(reuseIdentifier, std::move(factory));
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(
    const std::string& reuseIdentifier) {
    return annotations_.dequeueReusableView(reuseIdentifier);
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(
    const std::string& reuseIdentifier, const std::shared_ptr<Annotation>& annotation) {
    return annotations_.dequeueReusableView(reuseIdentifier, annotation);
}

std::size_t MapView::reusableViewCount(const std::string& reuseIdentifier) const {
    return annotations_.reusableViewCount(reuseIdentifier);
}

void MapView::updateAnnotationViews() {
    layOutAnnotationViews(std::nullopt);
}

void MapView::layOutAnnotationViews(std::optional<AnnotationLayout::ViewBudget> budget) {
    RIRI_CHECK_MAIN_QUEUE();
    if (!camera_.isFittedTo(bounds().size)) {
        camera_.fitTo(bounds().size);
    }
    if (!budget && (!annotations_.hasUnselectedViews() || annotations_.viewsDeferred() > 0)) {
        // A screen that comes on show with tens of thousands of markers would spend its first
        // frame making views that mostly hide each other: one per spot comes first (and the
        // selected ones), the others in the next frames. A few are all made at once. So too
        // for a region the program sets while views are still to come (the detail moves to
        // the event's place as it opens): the new area fills as a first one does.
        budget = AnnotationLayout::ViewBudget{kViewsMadePerFrame, true, true};
    }
    const auto added = annotations_.layOut(budget);
    if (annotations_.viewsDeferred() > 0) {
        if (!handMoving_) {
            // The views still missing come in the next frames (while the hand moves, its
            // motion lays the map out again, and its rest).
            std::weak_ptr<View> weakSelf = weak_from_this();
            core::MainQueue::shared().async([weakSelf] {
                if (auto self = weakSelf.lock()) {
                    self->setNeedsLayout();
                }
            });
            // Where no frame comes to lay the map out (a headless run), they come all the same.
            // A window's long frame (one that makes views) outlasts the wait: a frame that
            // drew the map since says that frames come.
            (void)core::MainQueue::shared().asyncAfter(
                kDeferredViewsWithoutFrameSeconds,
                [weakSelf, layouts = annotations_.layouts(), draws = annotationDraws_] {
                    auto self = std::static_pointer_cast<MapView>(weakSelf.lock());
                    if (self && self->window() && self->annotations_.layouts() == layouts &&
                        self->annotationDraws_ == draws && self->annotations_.viewsDeferred() > 0) {
                        self->setNeedsLayout();
                        self->layoutIfNeeded();
                    }
                });
        }
    } else if (!handMoving_) {
        // While the hand moves the map, views that leave come back or are taken by others
        // in the next frames; they go once it rests and every view is made.
        dropSurplusViews();
    }
    if (annotations_.writtenNameChanges() != writtenNamesDrawn_) {
        // The base map's names make way for the markers' around them: its tiles go.
        writtenNamesDrawn_ = annotations_.writtenNameChanges();
        invalidateRendering();
        setNeedsDisplay();
    }
    presentCallout();
    if (!added.empty()) {
        if (auto owner = delegate()) {
            owner->didAddAnnotationViews(*this, added);
        }
    }
}

void MapView::presentCallout() {
    if (callout_ && callout_->superview()) {
        for (AnnotationView* view : annotations_.selectedViews()) {
            callout_->present(*view, view->frame(), calloutRoom());
        }
    }
}

CalloutRoom MapView::calloutRoom() const {
    CalloutRoom room{bounds(), {}};
    const ui::View* inner = this;
    for (auto holder = superview(); holder; holder = holder->superview()) {
        const auto& siblings = holder->subviews();
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& sibling) { return sibling.get() == inner; });
        for (it = it == siblings.end() ? it : std::next(it); it != siblings.end(); ++it) {
            const auto& over = *it;
            if (over->isHidden() || over->alpha() < 0.01) {
                continue;
            }
            // The frame, not the drawn box: a scaled bar takes clicks over all of its frame.
            const graphics::Rect covered =
                over->convert(over->bounds(), this).intersection(bounds());
            if (!covered.isEmpty()) {
                room.covered.push_back(covered);
            }
        }
        inner = holder.get();
    }
    return room;
}

void MapView::revealCallout(AnnotationView& view) {
    if (!callout_) {
        callout_ = std::make_shared<CalloutView>();
    }
    const graphics::Point pan = callout_->present(view, view.frame(), calloutRoom(), true).pan;
    if (pan.x != 0 || pan.y != 0) {
        changeRegion(camera_.panned(pan.x, pan.y, bounds().size), true);
    }
}

bool MapView::isHiddenByCollision(const AnnotationView& view) const {
    return annotations_.isHiddenByCollision(view);
}

std::vector<std::shared_ptr<ClusterAnnotation>> MapView::clusterAnnotations() const {
    return annotations_.clusterAnnotations();
}

std::vector<std::shared_ptr<AnnotationView>> MapView::annotationViews() const {
    std::vector<std::shared_ptr<AnnotationView>> views;
    for (AnnotationView* view : annotations_.drawOrder()) {
        views.push_back(std::static_pointer_cast<AnnotationView>(view->shared_from_this()));
    }
    return views;
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    RIRI_CHECK_MAIN_QUEUE();
    if (!annotations_.canSelect(annotation)) {
        return;
    }
    for (const auto& selected : selectedAnnotations()) {
        if (selected != annotation) {
            deselectAnnotation(selected, animated);
        }
    }
    // The map moves before the selection, so that an owner who deselects on a move keeps it.
    if (const auto shown = annotations_.viewForAnnotation(annotation);
        shown && shown->canShowCallout() && annotation->title()) {
        revealCallout(*shown);
    }
    const std::shared_ptr<AnnotationView> view = annotations_.select(annotation);
    if (!view) {
        return;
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
    RIRI_CHECK_MAIN_QUEUE();
    const std::shared_ptr<AnnotationView> view = annotations_.deselect(annotation);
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
    return annotations_.selectedAnnotations();
}

void MapView::showCallout(const std::shared_ptr<AnnotationView>& view) {
    if (!callout_) {
        callout_ = std::make_shared<CalloutView>();
    }
    callout_->present(*view, view->frame(), calloutRoom());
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

}  // namespace platform::map
