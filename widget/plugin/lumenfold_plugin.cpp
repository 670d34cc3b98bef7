// The entry point of Lumenfold: the widget host asks it for its description, placeholders,
// snapshots and timelines, each drawn to PNG and JSON.
#include <optional>

#include "platform/core/paths.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/map/base_map.hpp"
#include "platform/plugin/plugin_export.hpp"
#include "platform/widgetkit/widget_service.hpp"
#include "widget/riridodori_widget.hpp"

namespace {

/// The widget's operations, declared again only when the host's settings differ from the last
/// call's: the declaration reads them (its names, the default country), and a kept process
/// serves render after render under the same ones, as the system keeps an extension's
/// declaration for as long as its process lives. The worker makes one call at a time.
const platform::plugin::PluginOperations& declaredOperations() {
    struct Declaration {
        platform::core::PlatformSettings settings;
        platform::plugin::PluginOperations operations;
    };
    static std::optional<Declaration> declared;
    auto settings = platform::core::PlatformSettings::current();
    if (!declared || declared->settings != settings) {
        declared.reset();
        declared =
            Declaration{std::move(settings),
                        platform::widgetkit::widgetOperations(riri::RiridodoriWidget::body())};
    }
    return declared->operations;
}

std::string run(const std::string& operation, const std::string& request) {
    // A widget's process starts for an entry or two: it maps the world's satellite picture
    // kept decoded among the caches rather than decoding all of it to show one country.
    platform::map::BaseMap::keepImageryDecodedIn(platform::core::cachesDirectory() +
                                                 "/decoded-images");
    return declaredOperations().at(operation)(request);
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
