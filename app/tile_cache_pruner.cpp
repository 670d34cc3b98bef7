/*
 * Lists the tile files of a cache folder with their sizes and write times, and when together they
 * pass a byte limit deletes the oldest first until three quarters of the limit is reached.
 * cachedTiles gathers and totals only the entries that pass isTileFileName; pruneTileCache sorts,
 * removes and reports how many went and the bytes left.
 */
#include "app/tile_cache_pruner.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace riri {

namespace {

namespace fs = std::filesystem;

bool isTileFileName(const std::string& name) {
    return name.size() == 32 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

struct CachedTile {
    fs::path path;
    fs::file_time_type written;
    std::uintmax_t size = 0;
};

std::vector<CachedTile> cachedTiles(const std::string& folder, std::uint64_t& total) {
    std::vector<CachedTile> tiles;
    std::error_code error;
    // A folder that cannot be opened gives no tiles and a total of 0, so the pruning removes
    // nothing and reports 0 kept bytes.
    fs::directory_iterator entries(folder, error);
    if (error) {
        return tiles;
    }
    for (const auto& entry : entries) {
        std::error_code entryError;
        // symlink_status: a link is never followed, so it is neither counted nor removed.
        if (!fs::is_regular_file(entry.symlink_status(entryError)) || entryError ||
            !isTileFileName(entry.path().filename().string())) {
            continue;
        }
        const auto size = entry.file_size(entryError);
        const auto written = entry.last_write_time(entryError);
        // Either read failing drops the entry, so its bytes never enter the total and it is never
        // removed.
        if (entryError) {
            continue;
        }
        total += size;
        tiles.push_back({entry.path(), written, size});
    }
    return tiles;
}

}  // namespace

TileCachePruning pruneTileCache(const std::string& folder, std::uint64_t limitBytes) {
    std::uint64_t total = 0;
    auto tiles = cachedTiles(folder, total);
    if (total <= limitBytes) {
        return {0, total};
    }
    std::sort(tiles.begin(), tiles.end(),
              [](const CachedTile& a, const CachedTile& b) { return a.written < b.written; });
    // Dividing before multiplying keeps the product from overflowing: a limit of 1000 gives 750,
    // so a total of 1100 loses its oldest tiles until at most 750 remain.
    const std::uint64_t target = limitBytes / 4 * 3;
    std::uint64_t removed = 0;
    for (const auto& tile : tiles) {
        if (total <= target) {
            break;
        }
        std::error_code error;
        // A failed removal leaves the total as it was and goes on to the next-oldest tile, so the
        // result can stay above the target.
        if (fs::remove(tile.path, error)) {
            total -= std::min<std::uint64_t>(total, tile.size);
            ++removed;
        }
    }
    return {removed, total};
}

}  // namespace riri
