// The events map's answers to its map view: the view of each annotation, the renderer of each
// overlay, and what a callout's button opens.
#include "app/detail_screens.hpp"
#include "app/in_app_browser.hpp"
#include "maps/annotations/quake_base_annotation_view.hpp"
#include "maps/overlays/my_generic_annotation.hpp"
#include "maps/overlays/overlay_records.hpp"
#include "maps/screens/events_map_controller.hpp"
#include "maps/screens/overlay_point_views.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/map/cluster_annotation.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;

std::shared_ptr<map::AnnotationView> EventsMapController::viewForAnnotation(
    map::MapView& shownMap, const std::shared_ptr<map::Annotation>& annotation) {
    if (eventOf(annotation.get())) {
        return eventAnnotationView(shownMap, annotation, [](auto made) {
            return std::make_shared<QuakeBaseAnnotationView>(std::move(made));
        });
    }
    return overlayAnnotationView(shownMap, annotation);
}

std::string EventsMapController::volcanoPageAddress(std::int64_t volcanoNumber) {
    return riri::volcanoPageAddress(volcanoNumber);
}

void EventsMapController::calloutAccessoryControlTapped(
    map::MapView&, const std::shared_ptr<map::AnnotationView>& view,
    const std::shared_ptr<ui::Control>&) {
    const auto annotation = view ? view->annotation() : nullptr;
    if (!annotation) {
        return;
    }
    if (auto event = eventOf(annotation.get())) {
        openEventDetail(event);
        return;
    }
    if (const auto address = overlayCalloutAddress(*annotation)) {
        presentWebBrowser(*address);
    }
}

void EventsMapController::openEventDetail(const std::shared_ptr<const INGVEvent>& event) {
    EventDetailRequest request;
    request.event = event;
    request.events = displayQuakeEvents;
    request.eqs = eqs;
    request.historyAllowed = true;
    request.showsButtons = true;
    show(riri::openEventDetail(request), event);
}

void EventsMapController::presentWebBrowser(const std::string& urlString) {
    InAppBrowserStyle style;
    style.backOnLeft = false;
    presentInAppBrowser(
        *this, urlString,
        std::static_pointer_cast<platform::components::WebBrowserDelegate>(mapSelf()),
        browserConfiguration, style);
}

void EventsMapController::webBrowserDidFailToLoad(platform::components::WebBrowser&,
                                                  const std::optional<core::URL>&,
                                                  const std::optional<core::Error>& error) {
    if (error) {
        showError(*error);
    }
}

}  // namespace riri
