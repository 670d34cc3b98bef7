// Feeds arbitrary bytes through the reader that the hosts use for intent files, payload files
// and plug-in replies, then copies and writes out what it accepted, as the hosts do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/bounded_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto parsed = platform::core::parseBoundedJson(bytes)) {
        const nlohmann::json copy = *parsed;
        (void)copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
    }
    return 0;
}
