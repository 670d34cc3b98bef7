#pragma once

#include <string_view>

namespace platform::core {

/// Ends the process at once for a configuration error that the program cannot work around
/// (a missing shared container, an intent the extension never declared): the message goes
/// to stderr as "Fatal error: <message>", then the process aborts. A plug-in runs each call in
/// a child process of its host, so only that call ends and the host reports the message.
[[noreturn]] void fatalError(std::string_view message);

}  // namespace platform::core
