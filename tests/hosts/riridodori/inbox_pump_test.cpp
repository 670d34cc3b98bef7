// The inbox pump: each delivery handed on once, a bounded inbox, and no work at rest.

#include "hosts/riridodori/inbox_pump.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/notify/user_notification_center.hpp"
#include "tests/platform/core/scoped_environment.hpp"
#include "tests/support/main_queue_arrivals.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace riri::host {
namespace {

namespace notify = platform::notify;

// Records each presented notification's title and completes at once with no options; responses are
// completed without further action.
class Deliveries : public notify::UserNotificationCenterDelegate {
  public:
    std::vector<std::string> titles;

    void willPresentNotification(notify::UserNotificationCenter&,
                                 const notify::Notification& notification,
                                 std::function<void(unsigned)> completion) override {
        titles.push_back(notification.request.content.title);
        completion(0);
    }
    void didReceiveNotificationResponse(notify::UserNotificationCenter&,
                                        const notify::NotificationResponse&,
                                        std::function<void()> completion) override {
        completion();
    }
    void openSettingsForNotification(notify::UserNotificationCenter&,
                                     const std::optional<notify::Notification>&) override {}
};

// A lifecycle delegate that only reports the launch finished, so the pump has a lifecycle with
// nothing else behind it.
class Quiet : public platform::ui::ApplicationDelegate {
  public:
    bool didFinishLaunching(const platform::ui::LaunchOptions&) override { return true; }
};

class InboxPumpTest : public riri::testing::MainQueueTest {
  protected:
    // The notification center is a shared instance: it is reset and handed the recorder after the
    // main queue's own setup, and reset again on teardown so no delegate outlives its test.
    void SetUp() override {
        MainQueueTest::SetUp();
        notify::UserNotificationCenter::current().resetForTesting();
        notify::UserNotificationCenter::current().setDelegate(deliveries_);
    }
    void TearDown() override {
        notify::UserNotificationCenter::current().resetForTesting();
        MainQueueTest::TearDown();
    }

    /// Runs the main queue until `done` holds, woken by what the watch's thread adds.
    bool runUntil(const std::function<bool()>& done) {
        return riri::testing::runMainQueueUntilArrivals(done);
    }

    // The title goes into the JSON unescaped, so it must hold no quote or backslash.
    static std::string push(const std::string& title) {
        return R"({"aps":{"alert":{"title":")" + title + R"(","body":"b"}}})";
    }

    // Declared before channel_, since members are built in declaration order and the channel's
    // folder comes from this one's path.
    platform::core::testing::TemporaryFolder home_;
    notify::LocalPushChannel channel_{home_.path() + "/inbox"};
    std::shared_ptr<Deliveries> deliveries_ = std::make_shared<Deliveries>();
    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle_ =
        std::make_shared<platform::ui::ApplicationLifecycle>(std::make_shared<Quiet>());
};

TEST_F(InboxPumpTest, HandsEachNewDeliveryOnOnceAndKeepsTheInboxBounded) {
    // Delivered before the pump exists and missing from the expected titles, so the pump treats
    // deliveries already present at its start as seen.
    ASSERT_TRUE(channel_.deliver(push("before the start")));
    auto pump = std::make_shared<InboxPump>(channel_, lifecycle_);
    // post hands the push over as a {"push": ...} message, while deliver writes it straight among
    // the deliveries, as another process would.
    ASSERT_TRUE(channel_.post(R"({"push":)" + push("message") + "}"));
    ASSERT_TRUE(channel_.deliver(push("other process")));
    // The second poll must add nothing to what the first handed on.
    pump->pollOnce();
    pump->pollOnce();
    // In the order delivered: the message's push when it was taken.
    EXPECT_EQ(deliveries_->titles, (std::vector<std::string>{"other process", "message"}));

    // A flood keeps only the newest; none is handed on twice, however many went by.
    deliveries_->titles.clear();
    // Three times what the channel keeps, so most of the flood is gone before the pump looks.
    const std::size_t flood = 3 * notify::LocalPushChannel::kKeptDeliveries;
    for (std::size_t n = 0; n < flood; ++n) {
        ASSERT_TRUE(channel_.deliver(push(std::to_string(n))));
    }
    EXPECT_EQ(channel_.deliveredIdentifiers().size(), notify::LocalPushChannel::kKeptDeliveries);
    // One poll hands on exactly the kept deliveries, the last being the newest; the next poll
    // hands on none of them again.
    pump->pollOnce();
    ASSERT_EQ(deliveries_->titles.size(), notify::LocalPushChannel::kKeptDeliveries);
    EXPECT_EQ(deliveries_->titles.back(), std::to_string(flood - 1));
    pump->pollOnce();
    EXPECT_EQ(deliveries_->titles.size(), notify::LocalPushChannel::kKeptDeliveries);
}

TEST_F(InboxPumpTest, AtRestItLeavesNothingOnTheMainQueueAndHearsWhatArrives) {
    auto pump = std::make_shared<InboxPump>(channel_, lifecycle_);
    // start, unlike pollOnce, must leave the pump listening without any timer on the main queue.
    pump->start();
    runUntilIdle();
    EXPECT_FALSE(mainQueue().secondsUntilWork()) << "no timer looks at the inbox";
    ASSERT_TRUE(channel_.post(R"({"push":)" + push("first") + "}"));
    // Only the watch's thread can wake the queue here, since no timer polls.
    ASSERT_TRUE(runUntil([&] { return deliveries_->titles.size() == 1; }));

    // An inbox removed whole is made again and still heard.
    std::filesystem::remove_all(channel_.folder());
    // The delivery waits until the pump's watch has made the folder again, so it lands where the
    // pump is listening.
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(channel_.deliveredFolder()); }));
    ASSERT_TRUE(channel_.deliver(push("after")));
    ASSERT_TRUE(runUntil([&] { return deliveries_->titles.size() == 2; }));
    EXPECT_EQ(deliveries_->titles.back(), "after");
}

}  // namespace
}  // namespace riri::host
