// A plug-in that answers every call as a hostile one might, chosen by RIRI_HOSTILE_REPLY:
// "array" (JSON that is no object), "deep" (nested 100,000 levels), "huge" (more than a host
// takes), "shapes" (an object whose members are of unexpected kinds).
#include <cstdlib>
#include <string>

#include "platform/plugin/plugin_abi.h"

namespace {

std::string hostileReply() {
    const char* kind = std::getenv("RIRI_HOSTILE_REPLY");
    const std::string chosen = kind != nullptr ? kind : "";
    if (chosen == "array") {
        return "[1, 2, 3]";
    }
    if (chosen == "deep") {
        return std::string(100000, '[') + std::string(100000, ']');
    }
    if (chosen == "huge") {
        return "\"" + std::string(20 * 1024 * 1024, 'x') + "\"";
    }
    return R"({"resolutions": 7, "response": [1], "sections": 3, "event": 5, "delivered": "x"})";
}

int call(const char* /*operation*/, const char* /*request*/, size_t /*requestLength*/,
         RiriPluginReply reply, void* replyContext) {
    const std::string text = hostileReply();
    reply(replyContext, text.data(), text.size());
    return 0;
}

const RiriPluginInterface kInterface{RIRI_PLUGIN_ABI_VERSION, "Hostile", &call};

}  // namespace

extern "C" __attribute__((visibility("default"))) const RiriPluginInterface* riri_plugin_entry(
    void) {
    return &kInterface;
}
