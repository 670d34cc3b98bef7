// Journeys that read and tap what stands at a phone's edges, upright and on its side: an
// error banner under the bars (also after a failed pull, as the list springs back and
// scrolls), the share sheet's Cancel and a bulletin's page in the in-app browser, each clear
// of the status bar, the sensor housing and the home indicator.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lists/event_cell.hpp"
#include "lists/tsunami_cell.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/refresh_control.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/toolbar.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
using platform::components::BannerView;
using testing::JourneyTest;

graphics::Rect placeInWindow(const ui::View& view) {
    return view.convert(view.bounds(), nullptr);
}

class SafeAreaJourney : public JourneyTest {
  protected:
    /// What lies inside the window's safe area.
    graphics::Rect safeArea() const { return window()->bounds().inset(window()->safeAreaInsets()); }

    ::testing::AssertionResult insideTheSafeArea(const graphics::Rect& place,
                                                 const std::string& what) const {
        const auto safe = safeArea();
        if (place.minX() < safe.minX() || place.maxX() > safe.maxX() ||
            place.minY() < safe.minY() || place.maxY() > safe.maxY()) {
            return ::testing::AssertionFailure()
                   << what << " at " << place.minX() << "," << place.minY() << " to "
                   << place.maxX() << "," << place.maxY() << " leaves the safe area " << safe.minX()
                   << "," << safe.minY() << " to " << safe.maxX() << "," << safe.maxY();
        }
        return ::testing::AssertionSuccess();
    }

    /// Whether the whole of a text is in sight: inside what every view holding it lets show,
    /// and under none of the bars on show.
    ::testing::AssertionResult readInSight(const ui::View& text, const std::string& what) const {
        const graphics::Rect place = placeInWindow(text);
        graphics::Rect shown = place.intersection(window()->bounds());
        for (auto holder = text.superview(); holder; holder = holder->superview()) {
            if (holder->clipsToBounds()) {
                shown = shown.intersection(placeInWindow(*holder));
            }
        }
        if (!(shown == place)) {
            return ::testing::AssertionFailure()
                   << what << " at y " << place.minY() << " to " << place.maxY()
                   << " shows only y " << shown.minY() << " to " << shown.maxY();
        }
        std::vector<std::shared_ptr<ui::View>> bars;
        for (const auto& bar : onShow<ui::NavigationBar>()) {
            bars.push_back(bar);
        }
        for (const auto& bar : onShow<ui::TabBar>()) {
            bars.push_back(bar);
        }
        for (const auto& bar : onShow<ui::Toolbar>()) {
            bars.push_back(bar);
        }
        for (const auto& bar : bars) {
            const graphics::Rect under = place.intersection(placeInWindow(*bar));
            if (under.width() > 0 && under.height() > 0) {
                return ::testing::AssertionFailure()
                       << what << " at y " << place.minY() << " to " << place.maxY() << " lies under the "
                       << bar->className() << " at y " << placeInWindow(*bar).minY() << " to "
                       << placeInWindow(*bar).maxY();
            }
        }
        return ::testing::AssertionSuccess();
    }

    void openFirst(bool tsunami) {
        if (tsunami) {
            const auto rows = onShow<TsunamiCell>();
            ASSERT_FALSE(rows.empty()) << "the bulletins";
            clickOn(*rows.front());
        } else {
            const auto rows = onShow<EventCell>();
            ASSERT_FALSE(rows.empty()) << "the events";
            clickOn(*rows.front());
        }
        wait(1);
    }
};

TEST_F(SafeAreaJourney, AnErrorBannerReadsInsideTheSafeAreaAndLeavesBackInReach) {
    // The backend turns down switching the alerts off: the person is told in a banner across
    // Settings.
    backend.scriptFault(std::string(sim::BackendSimulator::kApiRoot) + "u/unregister",
                        sim::Fault::withStatus(200, R"({"error":{"code":-8}})"));
    step("tab Settings; wait 1");
    const auto switches = onShow<ui::Switch>();
    ASSERT_FALSE(switches.empty()) << "the push switch";
    clickOn(*switches.front());
    ASSERT_TRUE(waitUntil([&] { return !onShow<BannerView>().empty(); }, "the error banner"));
    auto banner = onShow<BannerView>().front();
    auto bar = onShow<ui::NavigationBar>().front();
    // Upright: below the status bar and the bar.
    EXPECT_TRUE(insideTheSafeArea(placeInWindow(*banner->titleLabel()), "the banner's text"));
    EXPECT_GE(placeInWindow(*banner).minY(), placeInWindow(*bar).maxY());
    shot("phone-error-banner");

    // A screen pushed and the phone turned while it shows: its text keeps beside the sensor
    // housing, and Back leads back past it.
    step("tap Advanced Settings; wait 1; rotate left");
    ASSERT_EQ(window()->bounds().size, (graphics::Size{844, 390}));
    ASSERT_TRUE(banner->isDisplaying()) << "the banner still shows";
    EXPECT_TRUE(insideTheSafeArea(placeInWindow(*banner->titleLabel()), "the banner's text"));
    EXPECT_GE(placeInWindow(*banner).minY(), placeInWindow(*bar).maxY());
    shot("phone-error-banner-turned");
    const auto back = bar->rectNamed("Back");
    ASSERT_TRUE(back);
    const auto backInWindow = bar->convert(*back, nullptr);
    click(backInWindow.midX(), backInWindow.midY());
    EXPECT_NE(visibleController()->className(), "AdvancedSettingsVC") << "back on Settings";
}

TEST_F(SafeAreaJourney, AFailedPullIsReadBelowTheBarAsTheListSpringsBackAndScrolls) {
    const auto lists = pullableLists();
    // What the person reads when the connection drops mid-reply.
    const std::string failure = "The network connection was lost.";
    for (const auto& list : lists) {
        SCOPED_TRACE(list.tab);
        const std::string name = std::string("phone-failed-pull-") + list.tab;
        step(std::string("tab ") + list.tab);
        ASSERT_TRUE(waitUntil([&] { return list.firstRow().has_value(); }, "a row"));
        const auto row = list.firstRow();
        // A minute on the list is stale; from now on the backend cannot be reached.
        wait(61);
        backend.scriptFault(list.feed, sim::Fault::drop(), 1);
        drag(row->x, row->y, row->x, row->y + 200);
        ASSERT_TRUE(waitUntil([&] { return labelOnShow(failure) != nullptr; }, "the failure told"));
        const auto text = labelOnShow(failure);
        // As drawn right away, as drawn once the list has sprung back, and after a scroll.
        shot(name);
        EXPECT_TRUE(readInSight(*text, "the failure, right after the pull"));
        step("wait 1");
        shot(name + "-sprung-back");
        EXPECT_TRUE(onShow<ui::RefreshControl>().empty()) << "the spinner went";
        EXPECT_TRUE(readInSight(*text, "the failure, the list sprung back"));
        step("wheel " + std::to_string(row->x) + " " + std::to_string(row->y) + " 3");
        shot(name + "-scrolled");
        EXPECT_TRUE(readInSight(*text, "the failure, the list scrolled"));
        wait(6);  // the banner goes
        step("wheel " + std::to_string(row->x) + " " + std::to_string(row->y) + " -3");
    }
}

TEST_F(SafeAreaJourney, OnItsSideTheShareSheetsCancelIsTappedWithoutScrolling) {
    step("rotate left");
    openFirst(false);
    ASSERT_EQ(window()->bounds().size, (graphics::Size{844, 390}));
    tap("share event details");
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(visibleController());
    ASSERT_TRUE(sheet) << "the share sheet";
    std::shared_ptr<ui::Button> cancel;
    for (const auto& button : onShow<ui::Button>()) {
        if (button->currentTitle() == "Cancel") {
            cancel = button;
        }
    }
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(insideTheSafeArea(placeInWindow(*cancel), "Cancel"));
    shot("phone-share-sheet-opened-turned");
    tap("Cancel");
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::ActivityViewController>(visibleController()))
        << "the sheet closed";
}

TEST_F(SafeAreaJourney, OnItsSideABulletinsPageRefreshesFromBesideTheHousing) {
    step("rotate left; tab Tsunami; wait 1");
    openFirst(true);
    tap("webpage for event");
    auto browser = std::dynamic_pointer_cast<platform::components::WebBrowser>(visibleController());
    ASSERT_TRUE(browser) << "the in-app browser";
    const auto page = browser->webView();
    ASSERT_TRUE(
        waitUntil([&] { return page->url() && !page->isLoading(); }, "the bulletin's page"));
    ASSERT_EQ(window()->bounds().size, (graphics::Size{844, 390}));
    const auto toolbars = onShow<ui::Toolbar>();
    ASSERT_FALSE(toolbars.empty()) << "the browser's toolbar";
    const auto refresh = toolbars.back()->rectNamed("Refresh");
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(insideTheSafeArea(toolbars.back()->convert(*refresh, nullptr), "Refresh"));
    shot("phone-bulletin-page-turned");

    // The tap reaches Refresh: the page loads again.
    backend.clearRequests();
    tap("Refresh");
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto sent = backend.requests();
            return std::any_of(sent.begin(), sent.end(), [](const auto& request) {
                return request.path.starts_with("/bulletins/");
            });
        },
        "the page fetched again"));
}

}  // namespace
}  // namespace riri
