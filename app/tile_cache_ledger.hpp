#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace riri {

/// The bytes that the tile cache takes on disk, counted as tiles are written and removed, so
/// that every write keeps the cache within its limit without listing the folder: it is
/// listed at the first write, and again only when a pruning is due (see pruneTileCache).
/// Safe to use from any thread.
class TileCacheLedger {
  public:
    explicit TileCacheLedger(std::uint64_t limitBytes) : limit_(limitBytes) {}

    /// A tile of `bytes` was written into `folder` in place of one of `replacedBytes` (0 for
    /// a new tile); the oldest tiles go when the cache is now past its limit.
    void written(const std::string& folder, std::uint64_t bytes, std::uint64_t replacedBytes);
    /// A tile of `bytes` was removed.
    void removed(std::uint64_t bytes);

  private:
    std::mutex mutex_;
    const std::uint64_t limit_;
    /// Unknown until the folder has been listed.
    std::optional<std::uint64_t> total_;
};

}  // namespace riri
