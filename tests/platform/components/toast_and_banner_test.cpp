// Toasts (message and activity) and banners: what is shown, where, how and for how long.
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "components_fixture.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view_dump.hpp"

namespace platform::components {
namespace {

using testing::ComponentsTest;

// Fixture whose fresh host is 390 by 844 points; the expected frames in the toast tests are worked
// out from those two numbers.
class ToastTest : public ComponentsTest {
  protected:
    // Runs the base fixture's setup before building the host, so every test starts with a host
    // that has no subviews.
    void SetUp() override {
        ComponentsTest::SetUp();
        host = std::make_shared<ui::View>(graphics::Rect(0, 0, 390, 844));
    }

    // True only when the view is a direct subview of the host; the tests tell that a toast has
    // left by its absence from this list, not by a flag on the toast.
    bool hosts(const std::shared_ptr<ui::View>& view) const {
        const auto& subviews = host->subviews();
        return std::find(subviews.begin(), subviews.end(), view) != subviews.end();
    }

    // Shared because Toast::show takes a shared pointer; the history records hold it weakly, so
    // they resolve to it only while the test keeps this reference.
    std::shared_ptr<ui::View> host;
};

TEST_F(ToastTest, ShowsAtTheBottomInItsStyleAndLeavesAfterItsDuration) {
    ToastStyle style;
    style.messageFont = graphics::Font::systemFont(18, graphics::FontWeight::medium);
    style.titleFont = graphics::Font::systemFont(22, graphics::FontWeight::semibold);
    style.backgroundColor = *graphics::Color::named("toastErrorBackground");
    style.messageColor = *graphics::Color::named("toastMessage");
    Toast::show(host, "No connection", 3.0, ToastPosition::bottom, style);

    auto toast = Toast::activeToast(*host);
    ASSERT_TRUE(toast);
    EXPECT_TRUE(hosts(toast));
    EXPECT_EQ(toast->messageLabel()->text(), "No connection");
    EXPECT_EQ(toast->messageLabel()->font(),
              graphics::Font::systemFont(18, graphics::FontWeight::medium));
    EXPECT_EQ(toast->messageLabel()->textColor().name(), "toastMessage");
    EXPECT_EQ(toast->backgroundColor()->name(), "toastErrorBackground");
    // No title was passed, so there is no title label at all rather than an empty one.
    EXPECT_FALSE(toast->titleLabel());
    EXPECT_DOUBLE_EQ(toast->frame().maxY(), 844 - style.verticalPadding);
    EXPECT_DOUBLE_EQ(toast->frame().midX(), 195);
    EXPECT_LE(toast->frame().width(), 390 * style.maxWidthPercentage);

    // Copied once so that every index below reads the same snapshot of the history.
    const auto history = Toast::history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].kind, ToastRecord::Kind::message);
    EXPECT_EQ(history[0].message, "No connection");
    EXPECT_DOUBLE_EQ(history[0].duration, 3.0);
    EXPECT_EQ(history[0].position, ToastPosition::bottom);
    EXPECT_EQ(history[0].style.backgroundColor.name(), "toastErrorBackground");
    // lock() gives back the same host because the fixture still owns it.
    EXPECT_EQ(history[0].host.lock(), host);

    // At 2.9 seconds into a 3.0-second toast it is still hosted; 0.2 more takes the clock to 3.1,
    // past its duration, so both the view and the active-toast entry are gone.
    advance(2.9);
    EXPECT_TRUE(hosts(toast));
    advance(0.2);
    EXPECT_FALSE(hosts(toast));
    EXPECT_FALSE(Toast::activeToast(*host));
}

// The second show arrives while the first is active, so it waits. History gets a record only when
// a toast is actually shown, so the count stays at 1 until the first toast's 3 seconds are up.
TEST_F(ToastTest, ToastsOverOneHostWaitTheirTurnInOrder) {
    Toast::show(host, "first", 3.0);
    Toast::show(host, "second", 4.0, ToastPosition::top, {}, "Title");
    EXPECT_EQ(Toast::activeToast(*host)->messageLabel()->text(), "first");
    EXPECT_EQ(Toast::waitingCount(*host), 1u);
    EXPECT_EQ(Toast::history().size(), 1u);

    // Advancing by exactly the first toast's 3.0 seconds is enough to put the waiting toast on
    // show.
    advance(3.0);
    auto second = Toast::activeToast(*host);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->messageLabel()->text(), "second");
    ASSERT_TRUE(second->titleLabel());
    EXPECT_EQ(second->titleLabel()->text(), "Title");
    // The title must sit wholly above the message, with no overlap.
    EXPECT_LT(second->titleLabel()->frame().maxY(), second->messageLabel()->frame().minY());
    // A top-positioned toast is expected to start 10 points below the host's top.
    EXPECT_DOUBLE_EQ(second->frame().minY(), 10);
    const auto history = Toast::history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].message, "second");
    EXPECT_DOUBLE_EQ(history[1].duration, 4.0);

    // A tap takes it away before its time.
    ASSERT_EQ(second->gestureRecognizers().size(), 1u);
    // Firing the toast's only recognizer dismisses it at once; no time is advanced.
    second->gestureRecognizers()[0]->recognize();
    EXPECT_FALSE(Toast::activeToast(*host));
    EXPECT_FALSE(hosts(second));
}

// Asking for an activity toast twice must leave exactly one activity view, centred on the host and
// animating, with one activity record. Sixty simulated seconds do not remove it; only hideActivity
// does.
TEST_F(ToastTest, ActivityToastSitsInTheCentreUntilHidden) {
    Toast::makeActivity(host, ToastPosition::center);
    Toast::makeActivity(host, ToastPosition::center);
    auto activity = Toast::activeActivity(*host);
    ASSERT_TRUE(activity);
    // Counts the activity views among the host's subviews, which shows that the second
    // makeActivity was dropped rather than stacked.
    EXPECT_EQ(std::count_if(host->subviews().begin(), host->subviews().end(),
                            [](const auto& v) {
                                return std::dynamic_pointer_cast<ToastActivityView>(v) != nullptr;
                            }),
              1);
    EXPECT_EQ(activity->center(), host->bounds().center());
    EXPECT_TRUE(activity->indicator()->isAnimating());
    // One record for two calls, so the ignored call is not logged either.
    ASSERT_EQ(Toast::history().size(), 1u);
    EXPECT_EQ(Toast::history()[0].kind, ToastRecord::Kind::activity);

    advance(60);
    EXPECT_TRUE(hosts(activity));
    Toast::hideActivity(*host);
    EXPECT_FALSE(hosts(activity));
    EXPECT_FALSE(Toast::activeActivity(*host));
}

class BannerTest : public ComponentsTest {};

// An error banner goes into the root screen's view at y 47, full width and 64 tall, with a bold
// 17-point title and a hidden subtitle. Its style and colour show up in the view dump, one history
// record holds the default duration, and it is detached once that duration passes.
TEST_F(BannerTest, ErrorBannerShowsAcrossTheTopOfTheScreenForItsDuration) {
    auto screen = showRoot();
    auto banner = BannerView::make("Could not load", std::nullopt, BannerStyle::error);
    banner->show(screen);

    EXPECT_TRUE(banner->isDisplaying());
    EXPECT_EQ(banner->superview(), screen->view());
    // Below the status bar of the phone's window.
    EXPECT_EQ(banner->frame(), graphics::Rect(0, 47, screen->view()->bounds().width(), 64));
    EXPECT_EQ(banner->backgroundColor()->name(), "bannerError");
    EXPECT_EQ(banner->titleLabel()->text(), "Could not load");
    EXPECT_EQ(banner->titleLabel()->font(), graphics::Font::boldSystemFont(17));
    EXPECT_TRUE(banner->subtitleLabel()->isHidden());
    // The dump is searched as plain text for the style and colour keys; on failure the whole dump
    // is printed with the message.
    const std::string dump = ui::ViewDump::json(*screen->view(), -1);
    EXPECT_NE(dump.find(R"("bannerStyle":"error")"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("backgroundColor":"bannerError")"), std::string::npos);
    const auto history = BannerView::history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].style, BannerStyle::error);
    EXPECT_EQ(history[0].title, "Could not load");
    EXPECT_DOUBLE_EQ(history[0].duration, BannerView::defaultDuration);
    EXPECT_EQ(history[0].host.lock(), screen);

    // Advancing by exactly defaultDuration is enough to retire the banner and leave no current
    // banner.
    advance(BannerView::defaultDuration);
    EXPECT_FALSE(banner->isDisplaying());
    EXPECT_FALSE(banner->superview());
    EXPECT_FALSE(BannerView::current());
}

/// A screen whose view is a long list.
struct Scrolled : ui::ViewController {
    // Content 3000 points tall, far taller than the 844-point window, so the list can really be
    // scrolled to 1200.
    void loadView() override {
        auto list = std::make_shared<ui::ScrollView>();
        list->setContentSize({390, 3000});
        setView(list);
    }
};

// With the list scrolled to 1200, the banner must appear at the list's visible top in window
// coordinates plus the list's top safe-area inset.
TEST_F(BannerTest, ABannerOverAScrolledScreenShowsWhereItWasScrolledTo) {
    auto screen = showRoot(std::make_shared<Scrolled>());
    auto list = std::dynamic_pointer_cast<ui::ScrollView>(screen->view());
    ASSERT_TRUE(list);
    list->setContentOffset({0, 1200});
    auto banner = BannerView::make("Could not open", std::nullopt, BannerStyle::error);
    banner->show(screen);
    // Below the status bar of what is on show, not at the top of the list's content.
    EXPECT_EQ(banner->convert(banner->bounds(), nullptr).y(),
              list->convert(list->bounds(), nullptr).y() + list->safeAreaInsets().top);
    // In the list's content coordinates the visible area begins at the content offset, so a banner
    // at the visible top has a minY of at least 1200.
    EXPECT_GE(banner->frame().minY(), 1200);
}

// The window y the banner should keep is captured once at show time. After each of five list
// changes, and a layout pass, the banner must still be at that y and still be the list's frontmost
// subview.
TEST_F(BannerTest, ABannerOverAScrollingScreenKeepsItsPlaceInSightAndInFront) {
    auto screen = showRoot(std::make_shared<Scrolled>());
    auto list = std::dynamic_pointer_cast<ui::ScrollView>(screen->view());
    ASSERT_TRUE(list);
    auto window = ui::Application::shared().window();
    // Shown while the list is pulled down past its top, as after a failed pull.
    list->setContentOffset({0, -60});
    auto banner = BannerView::make("Could not connect to the server.", std::nullopt,
                                   BannerStyle::error);
    banner->show(screen);
    // Taken from the list, not from the banner, so every check compares against where the visible
    // top was while the list was pulled down.
    const double onShow = list->convert(list->bounds(), nullptr).y() + list->safeAreaInsets().top;
    // Each change is paired with a label that is printed on failure, naming the change that moved
    // the banner.
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"sprung back", [&] { list->setContentOffset({0, 0}); }},
        {"scrolled by a person", [&] { list->userScroll({0, 800}); }},
        {"a row loaded below", [&] { list->addSubview(std::make_shared<ui::View>()); }},
        {"rows added at once",
         [&] {
             const std::vector rows{std::make_shared<ui::View>(), std::make_shared<ui::View>()};
             // Adds two rows in one call through the span overload, which is a separate path from
             // the single addSubview before it.
             list->addSubviews(std::span<const std::shared_ptr<ui::View>>(rows));
         }},
        {"a row brought to the front",
         [&] { list->bringSubviewToFront(list->subviews().front()); }},
    };
    for (const auto& [what, move] : moves) {
        move();
        // Forces layout before each check, so any repositioning the banner does during layout has
        // already happened.
        window->layoutIfNeeded();
        EXPECT_EQ(banner->convert(banner->bounds(), nullptr).y(), onShow) << what;
        // The banner must stay last among the subviews, so it is still in front after rows are
        // added or another row is brought forward.
        EXPECT_EQ(list->subviews().back(), banner) << what;
    }
}

// A long title must make the banner taller than BannerView::height. The title label must also be
// at least as tall as its wrapped text needs, and it must end inside the banner.
TEST_F(BannerTest, ALongTitleMakesTheBannerTallerSoItIsReadWhole) {
    auto screen = showRoot();
    const std::string title =
        "No installed app can open the KML file. It was written to "
        "/home/someone/.local/share/riridodori/Documents/quake_events.kml.";
    auto banner = BannerView::make(title, std::nullopt, BannerStyle::error);
    banner->show(screen);
    EXPECT_GT(banner->frame().height(), BannerView::height);
    const auto label = banner->titleLabel();
    // Asking for a height of 10000 lets sizeThatFits report the full wrapped height at the label's
    // current width; the label's frame must be no shorter than that.
    EXPECT_GE(label->frame().height(), label->sizeThatFits({label->frame().width(), 10000}).height)
        << "no line of the title is cut";
    EXPECT_LE(label->frame().maxY(), banner->bounds().maxY());
}

// In a two-deep navigation stack the banner's top meets the bottom of the navigation bar. Its
// title keeps 16 points inside the left and right safe insets and stays below the top inset, and
// the bar's Back item still receives hits. All of this is checked both upright and after turning
// the window to landscape.
TEST_F(BannerTest, InAStackItStandsUnderTheBarWithItsTextInsideTheSafeAreaUprightAndTurned) {
    auto list = std::make_shared<ui::ViewController>();
    list->navigationItem().title = "Events";
    auto navigation = ui::NavigationController::create(list);
    showRoot(navigation);
    // The pushed second screen is what gives the bar a Back item for the reach check.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    auto window = ui::Application::shared().window();
    window->layoutIfNeeded();
    auto banner = BannerView::make("The server did not answer.", std::nullopt, BannerStyle::error);
    banner->show(navigation);

    const auto bar = navigation->navigationBar();
    // Lays out again on every call, because turning the device changes both the bounds and the
    // safe-area insets.
    auto check = [&](const char* how) {
        window->layoutIfNeeded();
        const auto safe = window->safeAreaInsets();
        const auto barFrame = bar->convert(bar->bounds(), nullptr);
        EXPECT_EQ(banner->convert(banner->bounds(), nullptr).minY(), barFrame.maxY()) << how;
        const auto text = banner->titleLabel()->convert(banner->titleLabel()->bounds(), nullptr);
        EXPECT_GE(text.minY(), safe.top) << how;
        EXPECT_GE(text.minX(), safe.left + 16) << how;
        EXPECT_LE(text.maxX(), window->bounds().width() - safe.right - 16) << how;
        // The back button stays in reach while the banner shows.
        const auto back = bar->rectNamed("Back");
        ASSERT_TRUE(back) << how;
        // Hit-tests the centre of the Back item in window coordinates; the view hit must be the
        // bar or inside it, never the banner.
        const auto hit = window->hitTest(bar->convertToWindow(back->center()));
        EXPECT_TRUE(hit && (hit == bar || hit->isDescendant(*bar))) << how;
    };
    check("upright");
    window->turnDevice(ui::DeviceTurn::left);
    // After a left turn the window is 844 wide, which was the portrait height.
    ASSERT_EQ(window->bounds().width(), 844);
    check("turned");
    EXPECT_TRUE(banner->isDisplaying());
}

// Banners queue one at a time. A tap removes the current banner and shows the next at once,
// without advancing time. A banner whose screen was destroyed before its turn is skipped: it never
// displays and never enters history.
TEST_F(BannerTest, BannersShowOneAtATimeInOrderAndSkipScreensThatAreGone) {
    auto screen = showRoot();
    auto first = BannerView::make("one", std::nullopt, BannerStyle::error);
    auto second = BannerView::make("two", "details", BannerStyle::success);
    auto third = BannerView::make("three");
    first->show(screen);
    second->show(screen);
    {
        auto gone = std::make_shared<ui::ViewController>();
        third->show(gone);
    }
    // The second and third banners both wait; the third still counts even though its screen has
    // already gone.
    EXPECT_EQ(BannerView::waitingCount(), 2u);
    EXPECT_FALSE(second->isDisplaying());

    first->tap();
    EXPECT_EQ(BannerView::current(), second);
    EXPECT_FALSE(second->subtitleLabel()->isHidden());
    EXPECT_EQ(second->subtitleLabel()->text(), "details");
    // After the second banner's duration nothing is current, because the third is dropped rather
    // than shown.
    advance(BannerView::defaultDuration);
    EXPECT_FALSE(BannerView::current());
    EXPECT_FALSE(third->isDisplaying());

    const auto history = BannerView::history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].title, "one");
    EXPECT_EQ(history[1].title, "two");
    EXPECT_EQ(history[1].style, BannerStyle::success);
}

}  // namespace
}  // namespace platform::components
