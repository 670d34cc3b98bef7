#pragma once

#include <memory>

#include "app/riridodori_singleton.hpp"
#include "app/supports_alerts.hpp"
#include "platform/components/document_interaction_controller.hpp"
#include "platform/ui/view.hpp"

namespace riri {

/// Name of the exported file in the Documents folder.
inline constexpr const char* kEventsKmlFileName = "quake_events.kml";

/// Writes the store's events as KML to "quake_events.kml" and offers the file to other
/// applications from `anchorItem` when given, else from `anchor`. The open-in menu of an
/// earlier export (`previous`, held here: its dismissal may release the caller's reference),
/// if any, closes without animation before the new one shows.
/// A file that cannot be written stops with the error toast (never an older file offered in
/// its place); an export nothing can open shows the "cantExportMsg" toast. Returns the
/// document controller of a written file, none otherwise.
std::shared_ptr<platform::components::DocumentInteractionController> shareEventsKml(
    RiridodoriSingleton& store, const std::shared_ptr<platform::ui::View>& anchor,
    std::weak_ptr<platform::components::DocumentInteractionDelegate> delegate,
    SupportsAlerts& alerts,
    const std::shared_ptr<platform::ui::BarButtonItem>& anchorItem = nullptr,
    std::shared_ptr<platform::components::DocumentInteractionController> previous = nullptr);

/// Tells the person that no application opened the export, and where the file stays.
void reportUnopenedExport(const platform::components::DocumentInteractionController& controller,
                          SupportsAlerts& alerts);

/// Deletes the exported file once its preview has ended.
void removeExportedFile(const platform::components::DocumentInteractionController& controller);

}  // namespace riri
