/*
 * Writes text unchanged to stdout or stderr, adding no newline and flushing nothing.
 */
#include "platform/plugin/host_output.hpp"

#include <cstdio>

namespace platform::plugin {

void printOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void printError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace platform::plugin
