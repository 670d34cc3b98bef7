#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/main_queue.hpp"
#include "platform/core/thread_check.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {
namespace {

#if RIRI_THREAD_CHECKS

// Each statement runs in a forked child whose one thread is the main one; the work it hands to
// a second thread is what breaks the rule, and the child must end naming the member it broke.
TEST(MainQueueRuleDeathTest, OffTheMainThreadAbortsNamingTheMember) {
    auto view = std::make_shared<View>(graphics::Rect{0, 0, 10, 10});
    auto button = std::make_shared<Button>();
    const auto onAnotherThread = [](auto work) { std::thread(work).join(); };

    EXPECT_DEATH(onAnotherThread([&] {
                     view->setFrame({0, 0, 20, 20});
                 }),
                 "Fatal error: .*View::setFrame.* runs only on the main queue");
    EXPECT_DEATH(onAnotherThread([&] { view->addSubview(std::make_shared<View>()); }),
                 "runs only on the main queue");
    EXPECT_DEATH(onAnotherThread([&] { button->sendActions(controlEventTouchUpInside); }),
                 "Control::sendActions.* runs only on the main queue");
    EXPECT_DEATH(onAnotherThread([] { core::MainQueue::shared().runUntilIdle(); }),
                 "MainQueue::runUntilIdle.* runs only on the main queue");
}

#endif

TEST(MainQueueRule, HoldsOnTheMainThreadAndFollowsTheThreadThatRunsTheQueue) {
    auto view = std::make_shared<View>();
    view->setFrame({0, 0, 20, 20});
    EXPECT_TRUE(core::isMainQueueThread());

    // A thread that runs the queue becomes its main thread; views built in its blocks pass.
    bool builtThere = false;
    std::thread runner([&] {
        core::MainQueue::shared().async([&] {
            auto other = std::make_shared<View>();
            other->setFrame({0, 0, 5, 5});
            builtThere = core::isMainQueueThread();
            core::MainQueue::shared().stop();
        });
        core::MainQueue::shared().run();
    });
    runner.join();
    EXPECT_TRUE(builtThere);

    // A tree private to another thread (a snapshot's map) may be built there.
    bool builtPrivately = false;
    std::thread([&] {
        const core::PrivateViewTree privateTree;
        View drawnAlone(graphics::Rect{0, 0, 5, 5});
        drawnAlone.setFrame({0, 0, 6, 6});
        builtPrivately = true;
    }).join();
    EXPECT_TRUE(builtPrivately);
    EXPECT_FALSE(core::isMainQueueThread());
    core::MainQueue::shared().adoptCurrentThread();
    EXPECT_TRUE(core::isMainQueueThread());
}

}  // namespace
}  // namespace platform::ui
