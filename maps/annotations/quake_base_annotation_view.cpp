#include "maps/annotations/quake_base_annotation_view.hpp"

#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/event_marker_class.hpp"
#include "platform/core/clock.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

std::string QuakeBaseAnnotationView::reuseIdentifier(const platform::map::Annotation* annotation) {
    const auto event = eventOf(annotation);
    if (!event) {
        return "impossible";
    }
    return eventMarkerReuseIdentifier(eventAgeClass(event->timestamp, platform::core::now()),
                                      eventMagnitudeClass(event->magnitude));
}

QuakeBaseAnnotationView::QuakeBaseAnnotationView(
    std::shared_ptr<platform::map::Annotation> annotation)
    : AnnotationView(annotation, reuseIdentifier(annotation.get())) {
    if (ui::Application::shared().userInterfaceIdiom() != platform::core::DeviceIdiom::tablet) {
        setCanShowCallout(true);
        auto button = std::make_shared<ui::Button>(ui::ButtonType::detailDisclosure);
        button->setTag(2);
        setRightCalloutAccessoryView(button);
    }
    const auto event = eventOf(annotation.get());
    if (!event) {
        return;
    }
    const EventAgeClass age = eventAgeClass(event->timestamp, platform::core::now());
    if (age == EventAgeClass::historic) {
        setZPriority(0);
    } else if (age == EventAgeClass::recent) {
        setZPriority(1000);
        setSelectedZPriority(1000);
    }
    setImage(
        graphics::Image::named(eventMarkerIconName(age, eventMagnitudeClass(event->magnitude))));
}

}  // namespace riri
