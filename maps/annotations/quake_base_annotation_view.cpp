#include "maps/annotations/quake_base_annotation_view.hpp"

#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/event_marker_class.hpp"
#include "platform/core/clock.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

QuakeBaseAnnotationView::Look QuakeBaseAnnotationView::lookOf(
    const platform::map::Annotation* annotation) {
    const auto event = eventOf(annotation);
    if (!event) {
        return {"impossible", std::nullopt, 0};
    }
    const EventAgeClass age = eventAgeClass(event->timestamp, platform::core::now());
    const int magnitudeClass = eventMagnitudeClass(event->magnitude);
    return {eventMarkerReuseIdentifier(age, magnitudeClass), age, magnitudeClass};
}

std::string QuakeBaseAnnotationView::reuseIdentifier(const platform::map::Annotation* annotation) {
    return lookOf(annotation).reuseIdentifier;
}

QuakeBaseAnnotationView::QuakeBaseAnnotationView(
    std::shared_ptr<platform::map::Annotation> annotation, Disclosure disclosure)
    : QuakeBaseAnnotationView(annotation, disclosure, lookOf(annotation.get())) {}

QuakeBaseAnnotationView::QuakeBaseAnnotationView(
    std::shared_ptr<platform::map::Annotation> annotation, Disclosure disclosure, Look look)
    : AnnotationView(std::move(annotation), std::move(look.reuseIdentifier)) {
    if (ui::Application::shared().userInterfaceIdiom() != platform::core::DeviceIdiom::tablet) {
        setCanShowCallout(true);
    }
    if (canShowCallout() && disclosure == Disclosure::shown) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::detailDisclosure);
        button->setTag(2);
        setRightCalloutAccessoryView(button);
    }
    if (!look.age) {
        return;
    }
    if (*look.age == EventAgeClass::historic) {
        setZPriority(0);
    } else if (*look.age == EventAgeClass::recent) {
        setZPriority(1000);
        setSelectedZPriority(1000);
    }
    setImage(graphics::Image::named(eventMarkerIconName(*look.age, look.magnitudeClass)));
}

}  // namespace riri
