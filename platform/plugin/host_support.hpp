#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace platform::plugin {

/// A command line that a host cannot use; the host prints it with its usage.
class HostUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The whole text of a file, or of standard input for "-"; HostUsageError when unreadable.
std::string readHostInput(const std::string& path);

/// Runs one call of the plug-in `name` in a child process, relays what the child wrote to
/// stderr, and reports a failure there as "<name> (<operation>) <how it ended>". The reply on
/// success, none otherwise.
std::optional<std::string> callPluginReporting(const std::string& name,
                                               const std::string& operation,
                                               const std::string& request,
                                               const std::optional<std::string>& pluginDirectory,
                                               int timeoutSeconds);

}  // namespace platform::plugin
