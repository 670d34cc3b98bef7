#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/plugin/plugin_process.hpp"

namespace platform::plugin {

/// A command line that a host cannot use; the host prints it with its usage.
class HostUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// What a host reads from one input file at most: intents and payloads are a few kilobytes.
inline constexpr std::size_t kLargestHostInput = 1024 * 1024;

/// The whole text of a file of any kind, or of standard input for "-"; HostUsageError when
/// it is unreadable or holds more than kLargestHostInput bytes.
std::string readHostInput(const std::string& path);

/// Makes `folder` the resource folder of the host and of the plug-ins' children it starts,
/// unless RIRIDODORI_RESOURCES already names one or `folder` is not there: the application's
/// folder, which the build completes with what the sources' folder lacks (the finer base
/// map, the decoded satellite picture), so that an extension draws what the application does.
void useResourceFolderUnlessSet(const std::string& folder);

/// Relays what the child of a call of the plug-in `name` wrote to stderr, and reports a
/// failure there as "<name> (<operation>) <how it ended>". The reply on success, none
/// otherwise.
std::optional<std::string> reportedReply(const std::string& name, const std::string& operation,
                                         PluginCallResult result);

/// Runs one call of the plug-in `name` in a child process, relays what the child wrote to
/// stderr, and reports a failure there as "<name> (<operation>) <how it ended>". The reply on
/// success, none otherwise.
std::optional<std::string> callPluginReporting(const std::string& name,
                                               const std::string& operation,
                                               const std::string& request,
                                               const std::optional<std::string>& pluginDirectory,
                                               int timeoutSeconds);

}  // namespace platform::plugin
