// Links, browsing activities and notification responses: what they leave for the screens.

#include <gtest/gtest.h>

#include "model/constants.hpp"
#include "platform/components/store_product_view_controller.hpp"
#include "platform/components/toast.hpp"
#include "platform/ui/application.hpp"
#include "tests/app/shell_fixture.hpp"
#include "tests/support/notification_recorder.hpp"

namespace riri::testing {
namespace {

namespace notify = platform::notify;

/// A notification of the category with the payload's other top-level fields (JSON members).
notify::Notification pushed(const std::string& category, const std::string& fields = "") {
    // The fields are added as further top-level members after the aps object, so they must be
    // valid JSON members; the parsed result is dereferenced.
    const std::string payload =
        R"({"aps":{"category":")" + category + "\"}" + (fields.empty() ? "" : "," + fields) + "}";
    return *notify::Notification::fromPayload(payload, "n", platform::core::Date{});
}

class LinksTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Marks the primer as already shown so that launch goes straight to authorization.
        // Selecting tab 2 lets each test see which tab a link selects.
        defaults().set("State.permPrimerShowCount", 1);
        launch();
        delegate_->selectTab(2);
    }
};

TEST_F(LinksTest, QueryParametersKeepTheLastValueAndDropValuelessItems) {
    using Map = std::map<std::string, std::string>;
    const struct {
        const char* link;
        Map expected;
    } cases[] = {
        {"org.orvandi.Riridodori://event/x?e_id=abc&e_id=def", Map{{"e_id", "def"}}},
        {"org.orvandi.Riridodori://event/x?e_id=abc&e_id", Map{}},
        {"org.orvandi.Riridodori://event/x?e_id=&k=a%20b", Map{{"e_id", ""}, {"k", "a b"}}},
        {"org.orvandi.Riridodori://event/x", Map{}},
        {"not a link", Map{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GenericAppDelegate::queryParameters(c.link), c.expected) << c.link;
    }
}

TEST_F(LinksTest, EventLinkHandsTheEventOverAndSelectsTheList) {
    // An event link returns false and stores the path component as the pending event. The agency
    // is the part before the first dot, or the whole id when there is no dot, and the link selects
    // tab 0.
    EXPECT_FALSE(delegate_->openURL("org.orvandi.Riridodori://event/usgs.abc123"));
    EXPECT_EQ(delegate_->pendingAPNSEvent, "usgs.abc123");
    EXPECT_EQ(delegate_->pendingAPNSEventAgency, "usgs");
    EXPECT_EQ(selectedTab(), 0U);

    delegate_->openURL("org.orvandi.Riridodori://event/abc");
    EXPECT_EQ(delegate_->pendingAPNSEventAgency, "abc");
}

TEST_F(LinksTest, CountryLinkStoresTheFilterAndTheQueryWins) {
    // A country link stores the code and its English name, marks NotReallyAQuickAction as pending,
    // and keeps tab 2. When there is an e_id query, the event wins: the link returns true, and FR
    // is not stored.
    EXPECT_FALSE(delegate_->openURL("org.orvandi.Riridodori://country/IT"));
    EXPECT_EQ(defaults().string("Settings.map.worldlistcountry"), "IT");
    EXPECT_EQ(defaults().string("Settings.map.worldlistcountry_long"), "Italy");
    EXPECT_EQ(delegate_->pendingQuickAction, AppDelegate::QuickActionId::NotReallyAQuickAction);
    EXPECT_EQ(selectedTab(), 2U);

    EXPECT_TRUE(delegate_->openURL("org.orvandi.Riridodori://country/FR?e_id=abc"));
    EXPECT_EQ(delegate_->pendingAPNSEvent, "abc");
    EXPECT_EQ(defaults().string("Settings.map.worldlistcountry"), "IT");
}

TEST_F(LinksTest, IdsThatAreNotIdsAreDropped) {
    // Ids with path segments, encoded slashes, only dots, or nothing at all leave no pending
    // event, and the tab does not change.
    for (const char* link :
         {"org.orvandi.Riridodori://event/../u/setFilter/2", "org.orvandi.Riridodori://event/a%2Fb",
          "org.orvandi.Riridodori://x?e_id=..", "org.orvandi.Riridodori://event/"}) {
        delegate_->openURL(link);
        EXPECT_EQ(delegate_->pendingAPNSEvent, std::nullopt) << link;
    }
    EXPECT_EQ(selectedTab(), 2U);
}

TEST_F(LinksTest, BrowsingActivityNeedsPathM) {
    using platform::ui::UserActivity;
    // Only browsing-web activities whose path is exactly /m are read. Other types, a missing
    // address and /m/ still return true but leave no event.
    EXPECT_TRUE(delegate_->continueUserActivity({"other", "https://orvandi.org/m?e_id=abc"}));
    EXPECT_TRUE(delegate_->continueUserActivity({UserActivity::kBrowsingWeb, std::nullopt}));
    EXPECT_TRUE(delegate_->continueUserActivity(
        {UserActivity::kBrowsingWeb, "https://orvandi.org/m/?e_id=abc"}));
    EXPECT_EQ(delegate_->pendingAPNSEvent, std::nullopt);
    EXPECT_TRUE(delegate_->continueUserActivity(
        {UserActivity::kBrowsingWeb, "https://orvandi.org/m?e_id=abc"}));
    EXPECT_EQ(delegate_->pendingAPNSEvent, "abc");
}

TEST_F(LinksTest, NotificationTapsLeaveTheirTargets) {
    auto& center = notify::UserNotificationCenter::current();
    // The default action on a rich new-event notification hands over its e_id and agency and
    // selects tab 0. Another action identifier changes nothing.
    center.respond({pushed("newEventRichCategory", R"("e_id":"usgs.abc123","agency":"usgs")"),
                    notify::kDefaultActionIdentifier});
    EXPECT_EQ(delegate_->pendingAPNSEvent, "usgs.abc123");
    EXPECT_EQ(delegate_->pendingAPNSEventAgency, "usgs");
    EXPECT_EQ(selectedTab(), 0U);

    delegate_->selectTab(2);
    center.respond({pushed("newEventCategory", R"("e_id":"other")"), "somethingElse"});
    EXPECT_EQ(delegate_->pendingAPNSEvent, "usgs.abc123");
    EXPECT_EQ(selectedTab(), 2U);

    // The url is kept only when it is a string with an accepted scheme; a number, or a script,
    // file or store scheme, leaves nothing pending. A response in this category still selects tab
    // 0.
    center.respond({pushed("externalWebRefCategory", R"("url":7)"), "externalWebRef_view"});
    EXPECT_EQ(delegate_->pendingAPNSExternalUrlAction, std::nullopt);
    EXPECT_EQ(selectedTab(), 0U);
    center.respond({pushed("externalWebRefCategory", R"("url":"https://orvandi.org/x")"), "x"});
    EXPECT_EQ(delegate_->pendingAPNSExternalUrlAction, "https://orvandi.org/x");
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "itms-apps://x"}) {
        center.respond(
            {pushed("externalWebRefCategory", "\"url\":\"" + std::string(url) + "\""), "x"});
        EXPECT_EQ(delegate_->pendingAPNSExternalUrlAction, std::nullopt) << url;
    }
}

TEST_F(LinksTest, UpdateNotificationOpensTheStoreSheetInTheApplication) {
    namespace components = platform::components;
    components::StoreProductViewController::reset();
    auto& center = notify::UserNotificationCenter::current();
    auto& app = platform::ui::Application::shared();
    const auto openedBefore = app.openedURLs().size();

    // The store sheet loads inside the app. The activity indicator stays until kAnswerDelay
    // passes, then the sheet appears without any URL being opened, and finish() dismisses it.
    // reset() at both ends keeps the shared store state out of other tests.
    center.respond({pushed("askToUpdateCategory"), "askToUpdate_appstore"});
    auto root = delegate_->window->rootViewController();
    // The activity indicator shows while the product loads, and goes once it has.
    EXPECT_NE(components::Toast::activeActivity(*root->view()), nullptr);
    runUntilIdle();
    EXPECT_NE(components::Toast::activeActivity(*root->view()), nullptr);
    advance(components::StoreProductViewController::kAnswerDelay);
    EXPECT_EQ(components::Toast::activeActivity(*root->view()), nullptr);
    EXPECT_EQ(components::StoreProductViewController::loadedProducts(),
              std::vector<std::string>{AppSingleton::appStoreIdentifier()});
    auto sheet = std::dynamic_pointer_cast<components::StoreProductViewController>(
        root->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(app.openedURLs().size(), openedBefore);
    sheet->finish();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    components::StoreProductViewController::reset();
}

TEST_F(LinksTest, ForegroundNotificationIsShownAndReloadsTheListsOnce) {
    NotificationRecorder recorder({FORCERELOAD_NOTIFICATION});
    // Foreground delivery returns the option mask 6 and posts the reload notification
    // asynchronously: none is counted before runUntilIdle and exactly one after.
    const unsigned options =
        notify::UserNotificationCenter::current().deliver(pushed("newEventCategory"));
    EXPECT_EQ(options, 6U);
    EXPECT_EQ(recorder.count(FORCERELOAD_NOTIFICATION), 0U);
    runUntilIdle();
    EXPECT_EQ(recorder.count(FORCERELOAD_NOTIFICATION), 1U);
}

TEST_F(LinksTest, RefusedAuthorizationSwitchesPushOffOnceAndStillRegisters) {
    // A refusal sets push disabled, but sets failureApnsWS only while the switch is not yet
    // disabled. Registration for remote notifications still happens once the loop runs.
    delegate_->notificationAuthorizationCompleted(false, std::nullopt);
    EXPECT_TRUE(defaults().boolean("Settings.apns.disabled"));
    EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
    defaults().set("State.failureApnsWS", false);
    delegate_->notificationAuthorizationCompleted(false, std::nullopt);
    EXPECT_FALSE(defaults().boolean("State.failureApnsWS"));
    runUntilIdle();
    EXPECT_TRUE(platform::ui::Application::shared().isRegisteredForRemoteNotifications());
}

TEST_F(LinksTest, ProvisionalAuthorizationCountsAsRefused) {
    // A provisional status counts as a refusal even when the grant flag is true.
    notify::UserNotificationCenter::current().setReportedStatus(
        notify::AuthorizationStatus::provisional);
    delegate_->notificationAuthorizationCompleted(true, std::nullopt);
    runUntilIdle();
    EXPECT_TRUE(defaults().boolean("Settings.apns.disabled"));
}

}  // namespace
}  // namespace riri::testing
