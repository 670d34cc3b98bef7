/*
 * Runs one C-ABI call by looking its operation up by name in a map. An unknown name or a thrown
 * exception becomes an {"error": text} reply with result 1; a successful run returns 0.
 */
#include "platform/plugin/plugin_export.hpp"

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>

#include "platform/core/platform_settings.hpp"

namespace platform::plugin {

std::string errorReply(const std::string& message) {
    // The replace handler swaps invalid UTF-8 in a message for a substitute character, so dump
    // never throws here.
    return nlohmann::json{{"error", message}}.dump(-1, ' ', false,
                                                   nlohmann::json::error_handler_t::replace);
}

int dispatchPluginCall(const PluginOperations& operations, const char* operation,
                       const char* request, std::size_t requestLength, RiriPluginReply reply,
                       void* replyContext) {
    auto answer = [&](const std::string& text) {
        if (reply != nullptr) {
            reply(replyContext, text.data(), text.size());
        }
    };
    // A null operation is looked up as the empty name.
    const std::string name = operation != nullptr ? operation : "";
    auto found = operations.find(name);
    if (found == operations.end()) {
        answer(errorReply("unknown operation \"" + name + "\""));
        return 1;
    }
    try {
        // The host's environment is the device's: locale, time zone, idiom.
        core::PlatformSettings::set(core::PlatformSettings::fromEnvironment());
        // Exactly requestLength bytes are taken, so embedded zero bytes survive; a null request
        // becomes an empty string.
        answer(found->second(request != nullptr ? std::string(request, requestLength)
                                                : std::string()));
        return 0;
    } catch (const std::exception& error) {
        answer(errorReply(error.what()));
        return 1;
    }
}

}  // namespace platform::plugin
