// Feeds arbitrary bytes to the keychain file's reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/components/keychain.hpp"

// Returns 0 for every input, so only a crash or sanitizer report inside itemsFromBytes ends a run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Reading the size makes use of what was decoded.
    if (const auto items = platform::components::Keychain::itemsFromBytes(bytes)) {
        (void)items->size();
    }
    return 0;
}
