#include "backend/url_cache_write_behind.hpp"

#include <mutex>
#include <utility>

#include "backend/url_cache_singleton.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/serial_queue.hpp"

namespace riri {

namespace {

namespace core = platform::core;

/// The write that requests join until it starts; a scheduled write dropped by a reset of the
/// main queue reads as cancelled, and the next request schedules another.
struct ScheduledWrite {
    std::mutex mutex;
    bool scheduled = false;
    core::DelayedCall call;
};

ScheduledWrite& scheduledWrite() {
    static ScheduledWrite write;
    return write;
}

}  // namespace

void UrlCacheWriteBehind::request(std::shared_ptr<UrlCacheSingleton> cache) {
    auto& write = scheduledWrite();
    std::lock_guard lock(write.mutex);
    if (write.scheduled && !write.call.isCancelled()) {
        return;
    }
    write.scheduled = true;
    write.call = core::MainQueue::shared().asyncAfter(kDelaySeconds, [cache = std::move(cache)] {
        {
            auto& due = scheduledWrite();
            std::lock_guard started(due.mutex);
            due.scheduled = false;  // what changes from now on needs a write of its own
        }
        core::ConcurrentQueue::global().async([cache] { cache->writeToDisk(); });
    });
}

}  // namespace riri
