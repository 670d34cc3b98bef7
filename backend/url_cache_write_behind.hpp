#pragma once

#include <memory>

namespace riri {

class UrlCacheSingleton;

/// Writes a cache through to its files soon, off the calling thread, and once for many
/// changes: the first request schedules one `writeToDisk` `kDelaySeconds` later on the global
/// queue, and requests made before that write starts join it. A row that looks up a place
/// name stores it this way, so scrolling through new rows never waits for the files. The
/// cache writes itself at once when the application goes to the background or ends, so
/// nothing waits longer than the delay to be kept. Thread-safe.
class UrlCacheWriteBehind {
  public:
    static constexpr double kDelaySeconds = 3.0;

    static void request(std::shared_ptr<UrlCacheSingleton> cache);
};

}  // namespace riri
