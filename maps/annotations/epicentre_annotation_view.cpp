#include "maps/annotations/epicentre_annotation_view.hpp"

#include "maps/annotations/event_annotation.hpp"
#include "platform/core/clock.hpp"

namespace riri {

std::shared_ptr<platform::map::AnnotationView> epicentreAnnotationView(
    platform::map::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation,
    const std::shared_ptr<const INGVEvent>& shownEvent,
    std::shared_ptr<SVPulsingAnnotationView>& pulsing) {
    const auto* placed = dynamic_cast<const EventAnnotation*>(annotation.get());
    if (placed == nullptr || !placed->record()) {
        return nullptr;
    }
    const INGVEvent* record = placed->record().get();
    // Worked out once for the identifier and the view made with it: a detail screen makes
    // tens of thousands of these.
    auto look = QuakeBaseAnnotationView::lookOf(record, platform::core::now());
    std::shared_ptr<platform::map::AnnotationView> view;
    if (record == shownEvent.get()) {
        auto reused = std::dynamic_pointer_cast<SVPulsingAnnotationView>(
            map.dequeueReusableAnnotationView(look.reuseIdentifier));
        if (reused) {
            reused->setAnnotation(annotation);
        } else {
            reused = std::make_shared<SVPulsingAnnotationView>(
                annotation, QuakeBaseAnnotationView::Disclosure::none);
        }
        pulsing = reused;
        view = reused;
    } else {
        // A waiting pulsing view (an earlier shown event's) would make this one pulse too.
        view = map.dequeueReusableAnnotationView(look.reuseIdentifier);
        if (view && !std::dynamic_pointer_cast<SVPulsingAnnotationView>(view)) {
            view->setAnnotation(annotation);
        } else {
            view = std::make_shared<QuakeBaseAnnotationView>(
                annotation, QuakeBaseAnnotationView::Disclosure::none, std::move(look));
        }
    }
    view->setRightCalloutAccessoryView(nullptr);
    return view;
}

}  // namespace riri
