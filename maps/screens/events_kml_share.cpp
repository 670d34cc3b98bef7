/*
 * Exports the store's events as a KML file in the Documents folder and hands it to a document
 * interaction controller that offers it to other applications. shareEventsKml checks that the text
 * decodes as UTF-8, writes it atomically, closes the earlier controller's menu and then presents
 * the new one. When no menu shows, reportUnopenedExport tells the person where the file stays.
 * removeExportedFile deletes the file at the controller's path and drops any error.
 */
#include "maps/screens/events_kml_share.hpp"

#include <filesystem>

#include "app/shell_helpers.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/utf8.hpp"

namespace riri {

namespace core = platform::core;
namespace components = platform::components;

namespace {

// Walks the text one decoded sequence at a time. A sequence that fails to decode, or reports zero
// length (which would never advance the loop), rejects the whole text; empty text passes.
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

std::shared_ptr<components::DocumentInteractionController> shareEventsKml(
    RiridodoriSingleton& store, const std::shared_ptr<platform::ui::View>& anchor,
    std::weak_ptr<components::DocumentInteractionDelegate> delegate, SupportsAlerts& alerts,
    const std::shared_ptr<platform::ui::BarButtonItem>& anchorItem,
    std::shared_ptr<components::DocumentInteractionController> previous) {
    const auto text = store.kmlForEvents();
    // No KML from the store, or text that is not valid UTF-8, ends here with no toast and no file
    // written.
    if (!text || !isUtf8(*text)) {
        return nullptr;
    }
    const auto path = documentsFilePath(kEventsKmlFileName);
    // An export that cannot be written must not offer an older file, or none, in its place.
    if (!path || !core::writeFileAtomically(*path, *text)) {
        core::logWarning("maps", "KML export not written");
        alerts.showErrorToast(core::localized("cantWriteExportMsg"));
        return nullptr;
    }
    if (previous) {
        previous->dismissMenu(false);
    }
    auto controller = components::DocumentInteractionController::make(*path);
    controller->setDelegate(std::move(delegate));
    const bool shown = anchorItem ? controller->presentOpenInMenu(anchorItem, true)
                                  : controller->presentOpenInMenu({}, anchor, true);
    // A controller whose menu did not show is still returned, so the caller keeps the controller
    // of the written file.
    if (!shown) {
        reportUnopenedExport(*controller, alerts);
    }
    return controller;
}

void reportUnopenedExport(const components::DocumentInteractionController& controller,
                          SupportsAlerts& alerts) {
    // The file stays; saying where lets the person open it by other means.
    alerts.showErrorToast(
        core::localized("cantExportMsg") + " " +
        core::formatText(core::localized("exportKeptAtMsg"), {controller.path()}));
}

void removeExportedFile(const components::DocumentInteractionController& controller) {
    std::error_code ignored;
    // The error-code overload keeps a missing file from throwing, and the failure is dropped.
    std::filesystem::remove(controller.path(), ignored);
}

}  // namespace riri
