#pragma once

#include <functional>

namespace riri::testing {

/// Runs the main queue until `done` holds, sleeping until another thread adds a block (the
/// queue's wake handler) instead of polling; with `run` false, only waits for such a block
/// without running any. False when nothing arrives for 20 s while `done` does not hold.
bool runMainQueueUntilArrivals(const std::function<bool()>& done, bool run = true);

}  // namespace riri::testing
