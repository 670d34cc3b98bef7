// The entry point of Quendor: the intents host asks it to resolve, confirm and handle.
#include <nlohmann/json.hpp>

#include "extensions/quendor/intent_handler.hpp"
#include "model/intents/intent_steps.hpp"
#include "platform/plugin/plugin_export.hpp"

namespace {

// Each step gets a fresh principal on the stack, so nothing survives from one request to the next.
// The request text is parsed as JSON, and the step's JSON result is returned as text.
std::string runStep(const std::string& step, const std::string& request) {
    riri::quendor::IntentHandler principal;
    return riri::runIntentStep(principal, step, nlohmann::json::parse(request)).dump();
}

const platform::plugin::PluginOperations& operations() {
    // A function-local static, built once on first use; the same table then serves every call.
    static const platform::plugin::PluginOperations table{
        {"resolve", [](const std::string& request) { return runStep("resolve", request); }},
        {"confirm", [](const std::string& request) { return runStep("confirm", request); }},
        {"handle", [](const std::string& request) { return runStep("handle", request); }},
    };
    return table;
}

}  // namespace

RIRI_DEFINE_PLUGIN("Quendor", operations)
