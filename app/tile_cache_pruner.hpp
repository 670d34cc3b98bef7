#pragma once

#include <cstdint>
#include <string>

namespace riri {

/// What a pruning of the tile cache did.
struct TileCachePruning {
    std::uint64_t removedTiles = 0;
    /// What the tiles left in the folder take.
    std::uint64_t keptBytes = 0;
};

/// Keeps the on-disk tile cache within a size: when the tiles in `folder` take more than
/// `limitBytes`, the oldest ones (by last change, which is when a tile was written) are
/// removed until they take at most three quarters of it, so the next pruning is far off.
/// Only files named like the cache's tiles (32 lower-case hexadecimal digits) count and are
/// removed; anything else in the folder, and any symbolic link, is left alone. Never throws:
/// a file that cannot be read or removed is skipped.
TileCachePruning pruneTileCache(const std::string& folder, std::uint64_t limitBytes);

}  // namespace riri
