// Feeds arbitrary bytes to the property-list reader (XML and binary), and writes back what it
// accepted, as settings and cache files are read and rewritten.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/property_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto value = platform::core::plistFromBytes(bytes)) {
        (void)platform::core::plistToBinary(*value).size();
    }
    return 0;
}
