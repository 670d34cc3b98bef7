/*
 * Counts the backend requests in flight across the process and passes whether any remain to an
 * installed indicator. Each change hops to the main queue, where the count and the indicator are
 * read and written, so they share no lock.
 */
#include "backend/network_activity.hpp"

#include <utility>

#include "platform/core/main_queue.hpp"

namespace riri {

namespace {

// Both live on the main queue only, so they need no lock.
std::int64_t& count() {
    // Function-local statics start at first use, so the order of static initialisation across
    // files does not matter.
    static std::int64_t value = 0;
    return value;
}

NetworkActivityIndicator& indicator() {
    static NetworkActivityIndicator value;
    return value;
}

}  // namespace

std::int64_t networkActivityCount() {
    return count();
}

void setNetworkActivity(bool active) {
    platform::core::MainQueue::shared().async([active] {
        count() += active ? 1 : -1;
        if (indicator()) {
            indicator()(count() > 0);
        }
    });
}

void setNetworkActivityIndicator(NetworkActivityIndicator newIndicator) {
    indicator() = std::move(newIndicator);
}

void resetNetworkActivityForTesting() {
    count() = 0;
    indicator() = nullptr;
}

}  // namespace riri
