/*
 * Drives the shared main queue until `done` holds, sleeping on a condition variable that the
 * queue's wake handler signals whenever another thread adds a block.
 */
#include "tests/support/main_queue_arrivals.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/core/main_queue.hpp"

namespace riri::testing {

bool runMainQueueUntilArrivals(const std::function<bool()>& done, bool run) {
    struct Arrivals {
        std::mutex mutex;
        std::condition_variable arrived;
        bool any = false;
    };
    auto arrivals = std::make_shared<Arrivals>();
    auto& queue = platform::core::MainQueue::shared();
    // The handler owns the shared state through a shared_ptr, so a wake that comes late still
    // finds it alive; the handler is cleared before returning.
    queue.setWakeHandler([arrivals] {
        std::lock_guard lock(arrivals->mutex);
        arrivals->any = true;
        arrivals->arrived.notify_one();
    });
    // One deadline covers the whole loop, not each wait, so a run that keeps waking but never
    // meets `done` still ends after 20 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool held = true;
    while (!done()) {
        if (run && queue.runUntilIdle() > 0) {
            continue;
        }
        std::unique_lock lock(arrivals->mutex);
        if (!arrivals->arrived.wait_until(lock, deadline, [&] { return arrivals->any; })) {
            held = false;
            break;
        }
        arrivals->any = false;
    }
    queue.setWakeHandler({});
    return held;
}

}  // namespace riri::testing
