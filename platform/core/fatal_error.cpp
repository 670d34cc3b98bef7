#include "platform/core/fatal_error.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::core {

void fatalError(std::string_view message) {
    // Straight to stderr, not through the logger: the last words of a process must not depend
    // on a sink that a test or the application replaced, and hosts read them from there.
    const std::string line = "Fatal error: " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform::core
