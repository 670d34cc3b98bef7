/*
 * Caches decoded tiles by key while counting their bytes. find stamps an entry with the current
 * drawing number, keep adds or replaces an entry and then trims, and trim drops the entries
 * stamped before the current drawing, oldest first, until the total is within budget.
 */
#include "platform/map/decoded_tiles.hpp"

#include <algorithm>
#include <vector>

namespace platform::map {

namespace {

/// What an entry costs beside its pixels, so that empty tiles are bounded too.
constexpr std::size_t kEntryBytes = 256;

std::size_t bytesOf(const std::optional<graphics::Image>& image) {
    if (!image) {
        return kEntryBytes;
    }
    // Four bytes per pixel: a 256×256 tile counts 262144 + 256 bytes.
    return kEntryBytes + static_cast<std::size_t>(image->pixelWidth()) *
                             static_cast<std::size_t>(image->pixelHeight()) * 4;
}

}  // namespace

const std::optional<graphics::Image>* DecodedTiles::find(const Key& key) {
    const auto found = tiles_.find(key);
    if (found == tiles_.end()) {
        return nullptr;
    }
    found->second.drawn = drawing_;
    return &found->second.image;
}

void DecodedTiles::keep(const Key& key, std::optional<graphics::Image> image) {
    Entry entry{std::move(image), 0, drawing_};
    entry.bytes = bytesOf(entry.image);
    bytes_ += entry.bytes;
    // When a key is replaced, the new bytes are added and the old entry's bytes are taken off, so
    // bytes_ stays the sum over the map.
    if (const auto old = tiles_.find(key); old != tiles_.end()) {
        bytes_ -= old->second.bytes;
        old->second = std::move(entry);
    } else {
        tiles_.emplace(key, std::move(entry));
    }
    trim();
}

void DecodedTiles::trim() {
    if (bytes_ <= budget_) {
        return;
    }
    std::vector<std::map<Key, Entry>::iterator> off;
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
        // Entries of the current drawing are never dropped, so bytes_ can remain above budget_
        // when the screen alone needs more.
        if (it->second.drawn < drawing_) {
            off.push_back(it);
        }
    }
    std::sort(off.begin(), off.end(),
              [](const auto& a, const auto& b) { return a->second.drawn < b->second.drawn; });
    for (const auto& it : off) {
        if (bytes_ <= budget_) {
            break;
        }
        bytes_ -= it->second.bytes;
        tiles_.erase(it);
    }
}

}  // namespace platform::map
