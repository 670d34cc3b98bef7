#pragma once

#include <string_view>

namespace platform::plugin {

/// What a host prints for its caller (printOut) and about what went wrong (printError).
/// Through C's streams: a host's process lives for one render, and the C++ streams' start,
/// which builds every facet of the locale, was a tenth of its CPU time.
void printOut(std::string_view text);
void printError(std::string_view text);

}  // namespace platform::plugin
