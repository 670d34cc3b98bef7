// The entry point of Morrowtide: the notification host delivers one or more push payloads
// to its content view, then writes the view as PNG and as a JSON view dump.
#include <nlohmann/json.hpp>

#include <fstream>

#include "extensions/morrowtide/notification_view_controller.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/plugin/plugin_export.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view_dump.hpp"

namespace {

using nlohmann::json;

// Parses the request text, builds a controller and its view, and delivers each payload in order.
// It then optionally writes a PNG and a JSON dump and returns a summary. Malformed request JSON
// makes json::parse throw.
std::string receive(const std::string& text) {
    const auto request = json::parse(text);
    auto controller = std::make_shared<riri::NotificationViewController>();
    auto view = controller->view();
    // With no size, the view keeps loadView's 320 by 290. With a size, a missing width or height
    // falls back to those same numbers.
    if (request.contains("size")) {
        view->setFrame(platform::graphics::Rect(0, 0, request["size"].value("width", 320.0),
                                                request["size"].value("height", 290.0)));
    }
    int delivered = 0;
    for (const auto& payload : request.value("notifications", json::array())) {
        // Identifiers run notification-1, notification-2 and so on, and delivered counts every
        // payload tried, including rejected ones.
        auto notification = platform::notify::Notification::fromPayload(
            payload.dump(), "notification-" + std::to_string(++delivered), platform::core::now());
        if (notification) {
            controller->didReceiveNotification(*notification);
        } else {
            platform::core::logWarning("notification", "payload ", delivered,
                                       " is not a JSON object; nothing shown");
        }
    }
    // Layout runs after every delivery, so both outputs show the final state.
    view->layoutIfNeeded();
    const auto output = request.value("output", json::object());
    if (output.contains("png")) {
        platform::ui::Renderer::writePNG(*view, output["png"].get<std::string>());
    }
    if (output.contains("json")) {
        std::ofstream(output["json"].get<std::string>()) << platform::ui::ViewDump::json(*view);
    }
    // "event" stays null if no payload yielded an event, and "annotations" counts the markers
    // added across all payloads.
    json reply{{"delivered", delivered}, {"event", nullptr}, {"annotations", 0}};
    if (controller->event) {
        reply["event"] = controller->event->eventID;
    }
    if (auto map = controller->mapView.lock()) {
        reply["annotations"] = map->annotationCount();
        const auto rect = map->visibleMapRect();
        reply["visibleMapRect"] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    }
    return reply.dump();
}

const platform::plugin::PluginOperations& operations() {
    // The table maps the single operation name "didReceive" to receive.
    static const platform::plugin::PluginOperations table{{"didReceive", receive}};
    return table;
}

}  // namespace

RIRI_DEFINE_PLUGIN("Morrowtide", operations)
