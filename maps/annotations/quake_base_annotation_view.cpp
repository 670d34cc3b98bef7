#include "maps/annotations/quake_base_annotation_view.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/event_marker_class.hpp"
#include "platform/core/clock.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

/// The icon of each age and magnitude class, looked up by name once: a map opening makes
/// tens of thousands of markers, and the named images' cache takes a lock and a search per
/// look-up. Per thread, as markers may be made off the main thread (snapshots); dropped when
/// the named images' cache is.
const std::optional<graphics::Image>& eventMarkerIcon(EventAgeClass age, int magnitudeClass) {
    struct Icons {
        std::uint64_t generation = 0;
        std::array<std::optional<graphics::Image>, 18> images;
    };
    thread_local Icons icons;
    const std::uint64_t generation = graphics::Image::namedCacheGeneration();
    if (icons.generation != generation) {
        icons = Icons{generation, {}};
    }
    const auto slot = static_cast<std::size_t>(age) * 6 +
                      static_cast<std::size_t>(std::clamp(magnitudeClass, 0, 5));
    auto& icon = icons.images[slot];
    if (!icon) {
        // A missing asset is asked for again next time, as the cache of names does.
        icon = graphics::Image::named(eventMarkerIconName(age, magnitudeClass));
    }
    return icon;
}

}  // namespace

QuakeBaseAnnotationView::Look QuakeBaseAnnotationView::lookOf(
    const platform::map::Annotation* annotation) {
    const auto event = eventOf(annotation);
    return lookOf(event.get(), event ? platform::core::now() : platform::core::Date{});
}

QuakeBaseAnnotationView::Look QuakeBaseAnnotationView::lookOf(const INGVEvent* event,
                                                              platform::core::Date now) {
    if (event == nullptr) {
        return {"impossible", std::nullopt, 0};
    }
    const EventAgeClass age = eventAgeClass(event->timestamp, now);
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
    setImage(eventMarkerIcon(*look.age, look.magnitudeClass));
}

}  // namespace riri
