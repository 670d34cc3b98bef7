// The application object, side effects and haptics.
#include "platform/ui/application.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/window.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, OpenedURLsAreRecordedWithWhetherTheyCouldOpen) {
    auto& app = Application::shared();
    EXPECT_TRUE(app.canOpenURL("mailto:info@example.org"));
    EXPECT_TRUE(app.canOpenURL("HTTPS://example.org"));
    EXPECT_FALSE(app.canOpenURL("fb://profile"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    std::optional<bool> answer;
    app.openURL("fb://profile", [&](bool ok) { answer = ok; });
    app.openURL("https://example.org/about");
    EXPECT_EQ(answer, false);
    ASSERT_EQ(app.openedURLs().size(), 2u);
    EXPECT_EQ(app.openedURLs()[1].url, "https://example.org/about");
    EXPECT_TRUE(app.openedURLs()[1].accepted);
    EXPECT_EQ(SideEffects::shared().count("openURL"), 2u);

    app.setOpenableSchemes({"fb"});
    EXPECT_TRUE(app.canOpenURL("fb://profile"));
}

TEST_F(ApplicationTest, DeviceFactsComeFromThePlatformSettings) {
    core::PlatformSettings settings;
    settings.idiom = core::DeviceIdiom::tablet;
    settings.osVersion = "15.4";
    core::PlatformSettings::set(settings);
    auto& app = Application::shared();
    EXPECT_EQ(app.userInterfaceIdiom(), core::DeviceIdiom::tablet);
    EXPECT_TRUE(app.isSystemVersionAtLeast(15));
    EXPECT_TRUE(app.isSystemVersionAtLeast(15, 4));
    EXPECT_FALSE(app.isSystemVersionAtLeast(16));
    EXPECT_EQ(app.keyWindow()->bounds().size, (graphics::Size{820, 1180}));
    EXPECT_EQ(app.keyWindow()->windowTraits().horizontalSizeClass, graphics::SizeClass::regular);
}

TEST_F(ApplicationTest, BadgeStateAndActivityFlagsAreKept) {
    auto& app = Application::shared();
    app.setApplicationIconBadgeNumber(3);
    app.setNetworkActivityIndicatorVisible(true);
    app.setApplicationState(ApplicationState::background);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
    EXPECT_EQ(app.applicationState(), ApplicationState::background);
    app.reset();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(app.window());
}

TEST_F(ApplicationTest, HapticsAndReviewRequestsAreRecordedInOrder) {
    NotificationFeedbackGenerator().notificationOccurred(NotificationFeedbackType::error);
    ImpactFeedbackGenerator(ImpactFeedbackStyle::heavy).impactOccurred();
    SelectionFeedbackGenerator().selectionChanged();
    Application::shared().requestReview();
    const auto effects = SideEffects::shared().all();
    ASSERT_EQ(effects.size(), 4u);
    EXPECT_EQ(effects[0].kind, "haptic.notification");
    EXPECT_EQ(effects[0].detail, "error");
    EXPECT_EQ(effects[1].detail, "heavy");
    EXPECT_EQ(effects[2].kind, "haptic.selection");
    EXPECT_EQ(effects[3].kind, "requestReview");
    SideEffects::shared().clear();
    EXPECT_TRUE(SideEffects::shared().all().empty());
}

}  // namespace
}  // namespace platform::ui
