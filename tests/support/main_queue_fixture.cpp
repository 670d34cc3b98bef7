#include "tests/support/main_queue_fixture.hpp"

#include "platform/core/serial_queue.hpp"

namespace riri::testing {

void MainQueueTest::SetUp() {
    clock_ = std::make_shared<platform::core::ManualClock>();
    platform::core::Clock::install(clock_);
    mainQueue().adoptCurrentThread();
    mainQueue().reset();
}

void MainQueueTest::TearDown() {
    // Background work a test started (overlay loads) must not outlive it: at the end of the
    // program it would run on into the destruction of the statics it uses.
    platform::core::ConcurrentQueue::global().drain();
    mainQueue().reset();
    platform::core::Clock::install(nullptr);
}

}  // namespace riri::testing
