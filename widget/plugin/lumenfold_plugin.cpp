// The entry point of Lumenfold: the widget host asks it for its description, placeholders,
// snapshots and timelines, each drawn to PNG and JSON.
#include "platform/core/paths.hpp"
#include "platform/map/base_map.hpp"
#include "platform/plugin/plugin_export.hpp"
#include "platform/widgetkit/widget_service.hpp"
#include "widget/riridodori_widget.hpp"

namespace {

/// The declaration is evaluated for each call, once the host's settings (locale, region) are
/// the process's, as the system evaluates it when it starts the extension.
std::string run(const std::string& operation, const std::string& request) {
    // A widget's process starts for an entry or two: it maps the world's satellite picture
    // kept decoded among the caches rather than decoding all of it to show one country.
    platform::map::BaseMap::keepImageryDecodedIn(platform::core::cachesDirectory() +
                                                 "/decoded-images");
    return platform::widgetkit::widgetOperations(riri::RiridodoriWidget::body())
        .at(operation)(request);
}

const platform::plugin::PluginOperations& operations() {
    static const platform::plugin::PluginOperations table{
        {"describe", [](const std::string& request) { return run("describe", request); }},
        {"placeholder", [](const std::string& request) { return run("placeholder", request); }},
        {"snapshot", [](const std::string& request) { return run("snapshot", request); }},
        {"timeline", [](const std::string& request) { return run("timeline", request); }},
    };
    return table;
}

}  // namespace

RIRI_DEFINE_PLUGIN("Lumenfold", operations)
