#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/plugin/plugin_worker.hpp"

namespace platform::plugin {

/// The options every host of ours takes: where the plug-ins are (--plugins DIR), where
/// pictures go (--out DIR, "." by default) and how long a call may run (--timeout SECONDS,
/// 60 by default).
struct HostCommonOptions {
    std::optional<std::string> pluginDirectory;
    std::string outputDirectory = ".";
    int timeoutSeconds = 60;
};

/// Walks a host's command line argument by argument.
class HostArguments {
  public:
    HostArguments(int argc, char** argv);

    /// Moves to the next argument; false when there is none.
    bool next();
    const std::string& current() const { return arguments_[index_]; }
    /// The value that follows the current flag; HostUsageError when there is none.
    std::string value();
    /// The next argument when it is not a flag (an optional value such as "--donated 2").
    std::optional<std::string> optionalValue();
    /// A number given as the current flag's value; HostUsageError when it is none.
    int intValue();
    double doubleValue();
    /// Takes the current flag when it is a common option; true then.
    bool takeCommon(HostCommonOptions& common);

  private:
    std::vector<std::string> arguments_;
    std::size_t index_ = 0;
};

/// A host's main: runs a plug-in call when started as a child, else `run`. A HostUsageError
/// prints "<host>: <message>" and the usage and ends with 64; any other exception prints
/// "<host>: <message>" and ends with 64 too.
int runHostMain(int argc, char** argv, const char* hostName, const char* usage,
                const std::function<int(HostArguments&)>& run);

/// Runs one call of a plug-in in a child with a JSON request, as callPluginReporting does;
/// the reply as JSON, none when the call failed or replied with something else than a JSON
/// object (nested no deeper than outside JSON may be).
std::optional<nlohmann::json> callPluginJson(const std::string& plugin,
                                             const std::string& operation,
                                             const nlohmann::json& request,
                                             const HostCommonOptions& common);

/// As callPluginJson, the call run by `worker`, which has the plug-in `plugin` loaded.
std::optional<nlohmann::json> callWorkerJson(PluginWorker& worker, const std::string& plugin,
                                             const std::string& operation,
                                             const nlohmann::json& request);

/// The limits of a call under the common options.
PluginCallOptions callOptions(const HostCommonOptions& common);

/// The exit status of a host whose plug-in failed.
inline constexpr int kHostExitExtensionFailed = 2;
/// The exit status of a command line that cannot be used.
inline constexpr int kHostExitUsage = 64;

}  // namespace platform::plugin
