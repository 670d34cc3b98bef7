// A plug-in that reserves memory without end: "reserve" takes blocks of 16 MiB until an
// allocation fails or 64 GiB are held, and replies with the bytes it held. The blocks are
// left untouched (one byte each aside), so they cost address space rather than memory.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/plugin/plugin_export.hpp"

namespace {

constexpr std::size_t kBlock = std::size_t{16} << 20;
constexpr std::size_t kMost = std::size_t{64} << 30;

std::string reserve(const std::string&) {
    std::vector<char*> blocks;
    blocks.reserve(kMost / kBlock);
    while (blocks.size() * kBlock < kMost) {
        auto* block = static_cast<char*>(std::malloc(kBlock));
        if (block == nullptr) {
            break;
        }
        *block = 1;  // kept, so that the allocation is really made
        blocks.push_back(block);
    }
    const std::size_t held = blocks.size() * kBlock;
    for (char* block : blocks) {
        std::free(block);
    }
    return std::to_string(held);
}

const platform::plugin::PluginOperations& operations() {
    static const platform::plugin::PluginOperations table{{"reserve", reserve}};
    return table;
}

}  // namespace

RIRI_DEFINE_PLUGIN("ReservingProbe", operations)
