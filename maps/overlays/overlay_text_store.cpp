#include "maps/overlays/overlay_text_store.hpp"

#include <cstring>

namespace riri {

std::string_view OverlayTextStore::keep(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    if (text.size() > left_) {
        // A long text gets a block of its own, so that the rest of the current one stays in use.
        if (text.size() > kBlockSize / 4) {
            auto& block = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::memcpy(block.get(), text.data(), text.size());
            return {block.get(), text.size()};
        }
        next_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(kBlockSize)).get();
        left_ = kBlockSize;
    }
    std::memcpy(next_, text.data(), text.size());
    const std::string_view kept(next_, text.size());
    next_ += text.size();
    left_ -= text.size();
    return kept;
}

}  // namespace riri
