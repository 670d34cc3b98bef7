#pragma once

#include <string_view>

#include "platform/core/main_queue.hpp"

namespace riri {

/// The process-wide run-once guard under the name the application's code uses.
struct DispatchQueue {
    /// Runs `block` the first time `token` is given in the process and never again for the
    /// same token (exact, case-sensitive). Callable from any thread; a block may itself use
    /// other tokens.
    static void once(std::string_view token, const platform::core::Block& block);
};

}  // namespace riri
