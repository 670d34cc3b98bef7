#include "tests/support/main_queue_fixture.hpp"

namespace riri::testing {

void MainQueueTest::SetUp() {
    clock_ = std::make_shared<platform::core::ManualClock>();
    platform::core::Clock::install(clock_);
    mainQueue().adoptCurrentThread();
    mainQueue().reset();
}

void MainQueueTest::TearDown() {
    mainQueue().reset();
    platform::core::Clock::install(nullptr);
}

}  // namespace riri::testing
