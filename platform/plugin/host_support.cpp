#include "platform/plugin/host_support.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/plugin/plugin_process.hpp"

namespace platform::plugin {

std::string readHostInput(const std::string& path) {
    std::ostringstream text;
    if (path == "-") {
        text << std::cin.rdbuf();
        return text.str();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw HostUsageError("cannot read " + path);
    }
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> callPluginReporting(const std::string& name,
                                               const std::string& operation,
                                               const std::string& request,
                                               const std::optional<std::string>& pluginDirectory,
                                               int timeoutSeconds) {
    PluginCallOptions options;
    options.timeoutSeconds = timeoutSeconds;
    auto result =
        PluginProcess::call(pluginPath(name, pluginDirectory), operation, request, options);
    if (!result.diagnostics.empty()) {
        std::cerr << result.diagnostics;
    }
    if (result.outcome != PluginCallOutcome::replied) {
        std::cerr << name << " (" << operation << ") " << result.summary() << "\n";
        return std::nullopt;
    }
    return std::move(result.reply);
}

}  // namespace platform::plugin
