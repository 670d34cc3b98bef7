// The entry point of NationQuery: a host asks it for the country options of the widget's
// configuration, the default country and the resolution of a choice.
#include <nlohmann/json.hpp>

#include "extensions/nation_query/intent_handler.hpp"
#include "model/intents/intent_steps.hpp"
#include "platform/plugin/plugin_export.hpp"

namespace {

std::string runStep(const std::string& step, const std::string& request) {
    auto principal = std::make_shared<riri::nationquery::IntentHandler>();
    return riri::runIntentStep(*principal, step, nlohmann::json::parse(request)).dump();
}

const platform::plugin::PluginOperations& operations() {
    static const platform::plugin::PluginOperations table{
        {"resolve", [](const std::string& request) { return runStep("resolve", request); }},
        {"options", [](const std::string& request) { return runStep("options", request); }},
        {"default", [](const std::string& request) { return runStep("default", request); }},
    };
    return table;
}

}  // namespace

RIRI_DEFINE_PLUGIN("NationQuery", operations)
