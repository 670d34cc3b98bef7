// The entry point of QuendorUI: the intents host asks it to configure its snippet for an
// answered intent, then writes the snippet as PNG and as a JSON view dump.
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

#include "extensions/quendor_ui/intent_view_controller.hpp"
#include "model/intents/intent_steps.hpp"
#include "platform/plugin/plugin_export.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view_dump.hpp"

namespace {

using nlohmann::json;
namespace intents = platform::intents;

// Rebuilds an interaction from the JSON request and runs the controller's configure step. On
// success it renders the view to the requested outputs. The returned text is the completion's
// arguments as JSON.
std::string configure(const std::string& text) {
    const auto request = json::parse(text);
    intents::Interaction interaction;
    // at throws when the request has no intent; a missing or null response leaves the interaction
    // without one.
    interaction.intent = riri::intentFromJson(request.at("intent"));
    if (request.contains("response") && !request["response"].is_null()) {
        interaction.intentResponse = riri::responseFromJson(request["response"]);
    }
    intents::InteractionParameters parameters;
    for (const auto& name : request.value("parameters", json::array())) {
        parameters.insert(name.get<std::string>());
    }
    intents::ExtensionContext context;
    if (request.contains("maximumSize")) {
        // A maximumSize object missing its width or height falls back to 320 by 1000 for that
        // value; without maximumSize, the context keeps its own default.
        context.hostedViewMaximumAllowedSize = {request["maximumSize"].value("width", 320.0),
                                                request["maximumSize"].value("height", 1000.0)};
    }

    // Made as a shared_ptr because the controller passes shared_from_this to its table.
    auto controller = std::make_shared<riri::IntentViewController>();
    json reply;
    controller->configureViewForParameters(
        parameters, interaction, intents::InteractiveBehavior::none, context,
        [&reply](bool success, intents::InteractionParameters shown, intents::HostedViewSize size) {
            reply = {{"success", success},
                     {"parameters", json(shown)},
                     {"size", {{"width", size.width}, {"height", size.height}}}};
        });
    // The completion is expected to run before configureViewForParameters returns. If it never
    // did, reply is still null and the request fails instead of answering.
    if (reply.is_null()) {
        throw std::runtime_error("the snippet view did not answer");
    }
    const auto output = request.value("output", json::object());
    if (reply["success"].get<bool>()) {
        auto view = controller->view();
        view->setFrame(platform::graphics::Rect(0, 0, reply["size"]["width"].get<double>(),
                                                reply["size"]["height"].get<double>()));
        view->layoutIfNeeded();
        // A zero-height view, as after a reply with no rows, writes no PNG, though the JSON dump
        // is still written.
        if (output.contains("png") && view->bounds().height() > 0) {
            platform::ui::Renderer::writePNG(*view, output["png"].get<std::string>());
        }
        if (output.contains("json")) {
            std::ofstream(output["json"].get<std::string>()) << platform::ui::ViewDump::json(*view);
        }
    }
    return reply.dump();
}

const platform::plugin::PluginOperations& operations() {
    static const platform::plugin::PluginOperations table{{"configure", configure}};
    return table;
}

}  // namespace

RIRI_DEFINE_PLUGIN("QuendorUI", operations)
