// The application object, side effects and haptics.
#include "platform/ui/application.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/network_activity_bar.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/recording_opener.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

// Uses the UiTest fixture as it is.
class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, AddressesGoToTheDesktopOrAreRefused) {
    // A recording opener stands in as the shared DesktopOpener, so addresses handed on are
    // recorded, not opened; the test sets it back to nullptr at its end.
    auto opener = std::make_shared<testing::RecordingOpener>();
    DesktopOpener::setShared(opener);
    auto& app = Application::shared();
    struct Case {
        std::string url;
        // The address expected at the opener after any rewriting, or nullopt when it is refused.
        std::optional<std::string> handed;  // none: refused
    };
    // Schemes are lowercased; store addresses become the store's web page with the item's number
    // after "id", keeping the query and dropping a name before the id. An address with no id, a
    // non-numeric id or a non-app path is refused, as is any scheme no desktop handler takes.
    const std::vector<Case> cases = {
        {"https://example.org/about", "https://example.org/about"},
        {"HTTP://example.org", "http://example.org"},
        {"mailto:info@example.org", "mailto:info@example.org"},
        // Store addresses go as the store's web page of the item.
        {"itms-apps://itunes.apple.com/app/id1000000000?action=write-review",
         "https://apps.apple.com/app/id1000000000?action=write-review"},
        {"itms-apps://itunes.apple.com/app/1000000001", "https://apps.apple.com/app/id1000000001"},
        {"itms-apps://itunes.apple.com/app/riri/id42", "https://apps.apple.com/app/id42"},
        {"itms-apps://itunes.apple.com/app/", std::nullopt},
        {"itms-apps://itunes.apple.com/app/id12x", std::nullopt},
        {"itms-apps://itunes.apple.com/genre/6", std::nullopt},
        // Nothing on the desktop takes these.
        {Application::openSettingsURLString(), std::nullopt},
        {"tel:+39061234", std::nullopt},
        {"fb://profile/1", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"no scheme", std::nullopt},
    };
    for (const auto& c : cases) {
        opener->opened.clear();
        std::optional<bool> answer;
        // canOpenURL agrees with whether openURL will hand the address on.
        EXPECT_EQ(app.canOpenURL(c.url), c.handed.has_value()) << c.url;
        app.openURL(c.url, [&](bool ok) { answer = ok; });
        // The completion waits for the main queue to run; it never runs inside openURL.
        EXPECT_FALSE(answer) << "told on a later turn: " << c.url;
        core::MainQueue::shared().runUntilIdle();
        EXPECT_EQ(answer, c.handed.has_value()) << c.url;
        EXPECT_EQ(opener->opened, c.handed ? std::vector{*c.handed} : std::vector<std::string>{})
            << c.url;
        // Each attempt, accepted or refused, is logged with the address as given, not as
        // rewritten.
        EXPECT_EQ(app.openedURLs().back().url, c.url);
        EXPECT_EQ(app.openedURLs().back().accepted, c.handed.has_value()) << c.url;
    }
    // Each openURL records one side effect, refusals included.
    EXPECT_EQ(SideEffects::shared().count("openURL"), cases.size());

    // The opener ran but no application took the address.
    opener->works = false;
    std::optional<bool> answer;
    app.openURL("https://example.org", [&](bool ok) { answer = ok; });
    core::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(answer, false);

    // No desktop to hand anything to: nothing can be opened.
    opener->available = false;
    opener->opened.clear();
    EXPECT_FALSE(app.canOpenURL("https://example.org"));
    app.openURL("https://example.org", [&](bool ok) { answer = ok; });
    core::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(opener->opened.empty());

    // A scheme the device is said to have goes as it is.
    opener->available = true;
    // After setOpenableSchemes the "fb" address, refused above, goes to the opener unchanged.
    app.setOpenableSchemes({"fb"});
    app.openURL("fb://profile/1");
    core::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"fb://profile/1"});
    // Removes the recording opener so later tests do not see it.
    DesktopOpener::setShared(nullptr);
}

TEST_F(ApplicationTest, DeviceFactsComeFromThePlatformSettings) {
    core::PlatformSettings settings;
    settings.idiom = core::DeviceIdiom::tablet;
    settings.osVersion = "15.4";
    core::PlatformSettings::set(settings);
    auto& app = Application::shared();
    EXPECT_EQ(app.userInterfaceIdiom(), core::DeviceIdiom::tablet);
    // The major number is compared first, then the minor: 15.4 is at least 15 and at least 15.4,
    // but not 16.
    EXPECT_TRUE(app.isSystemVersionAtLeast(15));
    EXPECT_TRUE(app.isSystemVersionAtLeast(15, 4));
    EXPECT_FALSE(app.isSystemVersionAtLeast(16));
    // The tablet idiom gives the key window an 820 by 1180 size and a regular horizontal size
    // class.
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
    // reset() clears the badge and drops the window.
    app.reset();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(app.window());
}

TEST_F(ApplicationTest, TheActivityFlagShowsTheStatusAreasIndicatorAboveEverything) {
    auto& app = Application::shared();
    auto window = std::make_shared<Window>();
    window->setRootViewController(std::make_shared<ViewController>());
    window->makeKeyAndVisible();
    app.setWindow(window);
    // The bar is made only when the flag is first turned on.
    EXPECT_FALSE(window->networkActivityBar()) << "nothing until the network is in use";

    app.setNetworkActivityIndicatorVisible(true);
    const auto bar = window->networkActivityBar();
    ASSERT_TRUE(bar);
    // A view presented while it shows comes above it; the next layout puts it back on top.
    window->topPresentedViewController()->present(std::make_shared<ViewController>(), false);
    window->layoutIfNeeded();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(window->subviews().back(), bar);
    const double statusArea = window->safeAreaInsets().top;
    // The bar ends at the safe area's top edge: y is the top inset less the bar's height, and it
    // spans the window's width.
    EXPECT_EQ(bar->frame(),
              (graphics::Rect{0, statusArea - NetworkActivityBar::kHeight, window->bounds().width(),
                              NetworkActivityBar::kHeight}));
    // The bar lets touches pass to the views beneath it.
    EXPECT_FALSE(bar->isUserInteractionEnabled());

    app.setNetworkActivityIndicatorVisible(false);
    // Turning the flag off hides the same bar rather than removing it.
    EXPECT_TRUE(bar->isHidden());

    // A window set while the network is in use shows it at once.
    app.setNetworkActivityIndicatorVisible(true);
    auto next = std::make_shared<Window>();
    // Setting a window while the flag is on gives that window a shown bar at once.
    app.setWindow(next);
    ASSERT_TRUE(next->networkActivityBar());
    EXPECT_FALSE(next->networkActivityBar()->isHidden());
}

TEST_F(ApplicationTest, HapticsAndReviewRequestsAreRecordedInOrder) {
    NotificationFeedbackGenerator().notificationOccurred(NotificationFeedbackType::error);
    ImpactFeedbackGenerator(ImpactFeedbackStyle::heavy).impactOccurred();
    SelectionFeedbackGenerator().selectionChanged();
    Application::shared().requestReview();
    const auto effects = SideEffects::shared().all();
    // Four effects in call order, each with a kind and, for haptics, a detail naming its type or
    // style.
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
