// The KML export of the events map: the store's KML written to "quake_events.kml" in the
// Documents folder and offered to other applications.
#include <filesystem>

#include "app/shell_helpers.hpp"
#include "maps/screens/events_map_controller.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/utf8.hpp"

namespace riri {

namespace core = platform::core;
namespace components = platform::components;

namespace {

bool isUtf8(std::string_view text) {
    while (!text.empty()) {
        const auto sequence = core::decodeUtf8Sequence(text);
        if (!sequence || sequence->length == 0) {
            return false;
        }
        text.remove_prefix(sequence->length);
    }
    return true;
}

}  // namespace

void EventsMapController::shareKml(const std::any&) {
    if (!eqs) {
        return;
    }
    const auto text = eqs->kmlForEvents();
    if (!text || !isUtf8(*text)) {
        return;
    }
    const auto path = documentsFilePath(kKmlFileName);
    // An export that cannot be written must not offer an older file, or none, in its place.
    if (!path || !core::writeFileAtomically(*path, *text)) {
        core::logWarning("maps", "KML export not written");
        showErrorToast(core::localized("cantWriteExportMsg"));
        return;
    }
    docController = components::DocumentInteractionController::make(*path);
    docController->setDelegate(
        std::static_pointer_cast<components::DocumentInteractionDelegate>(mapSelf()));
    if (!docController->presentOpenInMenu({}, view(), true)) {
        showErrorToast(core::localized("cantExportMsg"));
    }
}

std::shared_ptr<platform::ui::ViewController>
EventsMapController::documentInteractionControllerViewControllerForPreview(
    components::DocumentInteractionController&) {
    return shared_from_this();
}

void EventsMapController::documentInteractionControllerDidEndPreview(
    components::DocumentInteractionController& controller) {
    std::error_code ignored;
    std::filesystem::remove(controller.path(), ignored);
}

}  // namespace riri
