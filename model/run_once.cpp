/*
 * Forwards DispatchQueue::once to the platform's runOnce, keyed by the token.
 */
#include "model/run_once.hpp"

#include "platform/core/once.hpp"

namespace riri {

void DispatchQueue::once(std::string_view token, const platform::core::Block& block) {
    platform::core::runOnce(token, block);
}

}  // namespace riri
