#include "app/tile_cache_ledger.hpp"

#include <algorithm>

#include "app/tile_cache_pruner.hpp"

namespace riri {

void TileCacheLedger::written(const std::string& folder, std::uint64_t bytes,
                              std::uint64_t replacedBytes) {
    std::lock_guard lock(mutex_);
    if (total_) {
        *total_ += bytes;
        *total_ -= std::min(*total_, replacedBytes);
        if (*total_ <= limit_) {
            return;
        }
    }
    // The first write lists what earlier runs left (the new tile among them).
    total_ = pruneTileCache(folder, limit_).keptBytes;
}

void TileCacheLedger::removed(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (total_) {
        *total_ -= std::min(*total_, bytes);
    }
}

}  // namespace riri
