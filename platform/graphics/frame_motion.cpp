#include "platform/graphics/frame_motion.hpp"

#include <atomic>

namespace platform::graphics::FrameMotion {
namespace {

std::atomic<bool>& noted() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

void note() {
    noted().store(true, std::memory_order_relaxed);
}

bool take() {
    return noted().exchange(false, std::memory_order_relaxed);
}

}  // namespace platform::graphics::FrameMotion
