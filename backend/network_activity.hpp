#pragma once

#include <cstdint>
#include <functional>

namespace riri {

/// The count of backend requests in flight, process-wide. It is changed only on the main
/// queue (by the hops that setNetworkActivity queues); read it there.
std::int64_t networkActivityCount();

/// Queues on the main queue: +1 for a request that starts, -1 for one that ends, then tells
/// the indicator whether the count is above 0. Callable from any thread.
void setNetworkActivity(bool active);

/// Receives the indicator flag after every change of the count, on the main queue. The
/// application installs the one that shows its network-activity indicator (the backend knows
/// nothing of the interface layer); none installed, the count is kept all the same. Call it
/// on the main queue.
using NetworkActivityIndicator = std::function<void(bool visible)>;
void setNetworkActivityIndicator(NetworkActivityIndicator indicator);

/// Test only: sets the count back to 0 and removes the indicator (on the main thread).
void resetNetworkActivityForTesting();

}  // namespace riri
