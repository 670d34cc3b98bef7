#include "maps/annotations/epicentre_annotation_view.hpp"

#include "maps/annotations/event_annotation.hpp"

namespace riri {

std::shared_ptr<platform::map::AnnotationView> epicentreAnnotationView(
    platform::map::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation,
    const std::shared_ptr<const INGVEvent>& shownEvent,
    std::shared_ptr<SVPulsingAnnotationView>& pulsing) {
    auto record = eventOf(annotation.get());
    if (!record) {
        return nullptr;
    }
    const auto identifier = QuakeBaseAnnotationView::reuseIdentifier(annotation.get());
    std::shared_ptr<platform::map::AnnotationView> view;
    if (record == shownEvent) {
        auto reused = std::dynamic_pointer_cast<SVPulsingAnnotationView>(
            map.dequeueReusableAnnotationView(identifier));
        if (reused) {
            reused->setAnnotation(annotation);
        } else {
            reused = std::make_shared<SVPulsingAnnotationView>(annotation);
        }
        pulsing = reused;
        view = reused;
    } else {
        // A waiting pulsing view (an earlier shown event's) would make this one pulse too.
        view = map.dequeueReusableAnnotationView(identifier);
        if (view && !std::dynamic_pointer_cast<SVPulsingAnnotationView>(view)) {
            view->setAnnotation(annotation);
        } else {
            view = std::make_shared<QuakeBaseAnnotationView>(
                annotation, QuakeBaseAnnotationView::Disclosure::none);
        }
    }
    view->setRightCalloutAccessoryView(nullptr);
    return view;
}

}  // namespace riri
