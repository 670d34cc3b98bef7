// Launch sequence, quick actions and the delayed migration.

#include <gtest/gtest.h>

#include "platform/components/system_permissions.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "tests/app/shell_fixture.hpp"

namespace riri::testing {
namespace {

namespace components = platform::components;

using LaunchTest = ShellTest;

// On a first launch, the primer count becomes 1 and the keychain run count reaches 2. The device
// id is copied to the app group, and no notification authorization is requested.
TEST_F(LaunchTest, FirstLaunchShowsThePrimerLaterAndAsksNothingYet) {
    EXPECT_TRUE(launch());
    EXPECT_EQ(defaults().integer("State.permPrimerShowCount"), 1);
    EXPECT_EQ(state().customKeychainWrapperInstance.integer("totalRunCount"), 2);
    EXPECT_EQ(appGroup()->string("State.Udid"), state().udid);
    EXPECT_TRUE(components::SystemPermissions::shared().notificationRequestOptions().empty());

    auto root = delegate_->window->rootViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::ui::TabBarController>(root));
    // The primer is presented over the tab bar root between 2.4 and 2.6 seconds after launch.
    advance(2.4);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    advance(0.2);
    EXPECT_EQ(root->presentedViewController(), delegate_->permPrimer->controller());
}

TEST_F(LaunchTest, LaterLaunchAsksForLocationAndEveryNotificationOption) {
    // A primer count of 1 means launch sends the authorization requests directly instead of
    // scheduling the primer.
    defaults().set("State.permPrimerShowCount", 1);
    launch();
    auto& permissions = components::SystemPermissions::shared();
    EXPECT_EQ(permissions.notificationRequestOptions(), std::vector<unsigned>{55});
    EXPECT_EQ(permissions.status(components::Permission::location),
              components::PermissionStatus::authorized);
    // The authorization's answer registers the notification categories.
    EXPECT_EQ(platform::notify::UserNotificationCenter::current().notificationCategories().size(),
              4U);
}

TEST_F(LaunchTest, QuickActionTypesAreReadByTheirLastComponent) {
    using Id = AppDelegate::QuickActionId;
    // Only the part after the last dot is matched, and the match is case-sensitive; an unknown
    // last component gives nullopt.
    EXPECT_EQ(AppDelegate::quickActionId("org.orvandi.Riridodori.OpenMap"), Id::OpenMap);
    EXPECT_EQ(AppDelegate::quickActionId("x.OpenCountryTimeline"), Id::OpenCountryTimeline);
    EXPECT_EQ(AppDelegate::quickActionId("OpenMap"), Id::OpenMap);
    EXPECT_EQ(AppDelegate::quickActionId("x.openmap"), std::nullopt);
    EXPECT_EQ(AppDelegate::quickActionId("OpenMap.x"), std::nullopt);
}

TEST_F(LaunchTest, LaunchFromOpenMapSelectsTheMapAndTellsThePlatformItIsDone) {
    platform::ui::LaunchOptions options;
    options.shortcutItem = platform::ui::ShortcutItem{"org.orvandi.Riridodori.OpenMap"};
    // Launching with a shortcut returns false, selects tab 1, and keeps the action pending.
    EXPECT_FALSE(launch(options));
    EXPECT_EQ(selectedTab(), 1U);
    EXPECT_EQ(delegate_->pendingQuickAction, AppDelegate::QuickActionId::OpenMap);

    bool taken = true;
    // An unknown shortcut type reports false to the completion.
    delegate_->performActionForShortcutItem({"x.Unknown"}, [&](bool result) { taken = result; });
    EXPECT_FALSE(taken);
}

TEST_F(LaunchTest, OnATabletAQuickActionIsOnlyLeftPending) {
    useIdiom(platform::core::DeviceIdiom::tablet);
    launch();
    // On a tablet the action is accepted but only stored as pending.
    EXPECT_TRUE(delegate_->handleQuickAction(AppDelegate::QuickActionId::OpenMap));
    EXPECT_EQ(delegate_->pendingQuickAction, AppDelegate::QuickActionId::OpenMap);
}

TEST_F(LaunchTest, MigrationWaitsTwoSecondsAndNeedsADeviceToken) {
    defaults().set("Settings.apns.criticalAlertMag", 4.0);
    launch();
    // 2.5 seconds passes the two-second migration wait, but without a device token the old setting
    // stays. Once a token is stored, a direct call removes it.
    advance(2.5);
    EXPECT_TRUE(defaults().contains("Settings.apns.criticalAlertMag"));

    defaults().set("State.deviceToken", "0aff");
    delegate_->migrateCriticalAlertSetting();
    EXPECT_FALSE(defaults().contains("Settings.apns.criticalAlertMag"));
}

}  // namespace
}  // namespace riri::testing
