// The KML export of the events map.
#include "maps/screens/events_kml_share.hpp"
#include "maps/screens/events_map_controller.hpp"

namespace riri {

namespace components = platform::components;

void EventsMapController::shareKml(const std::any&) {
    if (!eqs) {
        return;
    }
    if (auto controller = shareEventsKml(
            *eqs, view(),
            std::static_pointer_cast<components::DocumentInteractionDelegate>(mapSelf()), *this)) {
        docController = std::move(controller);
    }
}

std::shared_ptr<platform::ui::ViewController>
EventsMapController::documentInteractionControllerViewControllerForPreview(
    components::DocumentInteractionController&) {
    return shared_from_this();
}

void EventsMapController::documentInteractionControllerDidEndPreview(
    components::DocumentInteractionController& controller) {
    removeExportedFile(controller);
}

void EventsMapController::documentInteractionControllerDidEndOpening(
    components::DocumentInteractionController& controller, bool opened) {
    if (!opened) {
        reportUnopenedExport(controller, *this);
    }
}

}  // namespace riri
