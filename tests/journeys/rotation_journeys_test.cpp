// Journeys turning the device: which phone screens turn and how the detail lays out turned,
// what a menu over an upright screen leaves, the bulletin, the settings and the permission
// primer on a phone's side, the tablet's columns in either orientation, and what a turn closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "lists/detail/styled_pull_panel.hpp"
#include "lists/event_cell.hpp"
#include "lists/tsunami_cell.hpp"
#include "lists/tsunami_detail_controller.hpp"
#include "maps/annotations/sv_pulsing_annotation_view.hpp"
#include "platform/components/permission_dialog.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/view_search.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
using testing::JourneyTest;

graphics::Rect inWindow(const ui::View& view) {
    return view.convert(view.bounds(), nullptr);
}

class RotationJourney : public JourneyTest {
  protected:
    /// The rows on show, each as wide as `width`.
    ::testing::AssertionResult rowsAreWide(double width) const {
        const auto rows = onShow<EventCell>();
        if (rows.empty()) {
            return ::testing::AssertionFailure() << "no rows on show";
        }
        for (const auto& row : rows) {
            if (inWindow(*row).width() != width) {
                return ::testing::AssertionFailure()
                       << "a row is " << inWindow(*row).width() << " wide, not " << width;
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<platform::map::MapView> mapOnShow() const {
        const auto maps = onShow<platform::map::MapView>();
        return maps.size() == 1 ? maps.front() : nullptr;
    }

    /// The texts and controls on show under `root` stand between the safe area's sides (a
    /// turned phone's sensor housing on one of them).
    ::testing::AssertionResult withinTheSafeSides(const std::shared_ptr<ui::View>& root) const {
        const auto safe = window()->safeAreaInsets();
        const double right = window()->bounds().width() - safe.right;
        if (safe.left <= 0) {
            return ::testing::AssertionFailure() << "the window has no safe sides to check";
        }
        std::vector<std::shared_ptr<ui::View>> views;
        for (const auto& label : ui::ViewSearch::all<ui::Label>(root)) {
            if (label->text() && !label->text()->empty()) {
                views.push_back(label);
            }
        }
        for (const auto& control : ui::ViewSearch::all<ui::Control>(root)) {
            views.push_back(control);
        }
        for (const auto& view : views) {
            const auto frame = inWindow(*view);
            if (isShown(*view) && (frame.minX() < safe.left || frame.maxX() > right)) {
                const auto label = std::dynamic_pointer_cast<ui::Label>(view);
                return ::testing::AssertionFailure()
                       << view->className() << " \""
                       << (label ? label->text().value_or("")
                                 : view->accessibilityLabel().value_or(""))
                       << "\" runs from " << frame.minX() << " to " << frame.maxX() << ", outside "
                       << safe.left << "-" << right;
            }
        }
        return views.empty() ? ::testing::AssertionFailure() << "nothing on show to check"
                             : ::testing::AssertionSuccess();
    }

    double tabBarTop() const {
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window()->rootViewController());
        return tabs ? inWindow(*tabs->tabBar()).minY() : window()->bounds().height();
    }
};

TEST_F(RotationJourney, ThePhoneListAndMapStayUprightAndTheDetailTurns) {
    const graphics::Size upright{390, 844};
    const graphics::Size onItsSide{844, 390};
    step("rotate left");
    EXPECT_EQ(window()->bounds().size, upright) << "the list does not turn";
    EXPECT_TRUE(rowsAreWide(390));
    step("tab Map; wait 1");
    ASSERT_TRUE(mapOnShow());
    EXPECT_EQ(window()->bounds().size, upright) << "the map does not turn";
    step("rotate right; rotate left");
    EXPECT_EQ(window()->bounds().size, upright);

    // The detail stands as the device is held when it comes on show.
    step("tab Events; wait 1");
    const auto rows = onShow<EventCell>();
    ASSERT_FALSE(rows.empty());
    clickOn(*rows.front());
    wait(1);
    EXPECT_EQ(window()->bounds().size, onItsSide) << "the detail turned on show";
    shot("phone-detail-landscape");

    // The panel keeps an upright phone's width on the leading side, its tab drawn to size.
    const auto panels = onShow<StyledPullPanel>();
    ASSERT_EQ(panels.size(), 1u);
    const auto panel = inWindow(*panels.front());
    EXPECT_LE(panel.width(), 390);
    EXPECT_GE(panel.minX(), window()->safeAreaInsets().left);
    for (const auto& picture : onShow<ui::ImageView>()) {
        if (picture->superview() == panels.front() && picture->image()) {
            EXPECT_NEAR(picture->image()->size().width, picture->bounds().width(), 0.5)
                << "the tab is not stretched";
        }
    }
    // The event's marker is in sight beside the panel, and the history button can be tapped.
    const auto markers = onShow<SVPulsingAnnotationView>();
    ASSERT_EQ(markers.size(), 1u);
    const auto marker = markers.front()->convertToWindow(markers.front()->bounds().center());
    EXPECT_GT(marker.x, panel.maxX());
    EXPECT_LT(marker.x, window()->bounds().width());
    auto map = mapOnShow();
    ASSERT_TRUE(map);
    const auto hit = window()->hitTest(marker);
    EXPECT_TRUE(hit && (hit == map || hit->isDescendant(*map)))
        << "nothing covers the marker: " << (hit ? hit->className() : "none") << " at " << marker.x
        << "," << marker.y;
    backend.clearRequests();
    tap("show past events nearby");
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto sent = backend.requests();
            return std::any_of(sent.begin(), sent.end(), [](const auto& request) {
                return request.path.starts_with("/quakeapi/v3/eventsByRadius/");
            });
        },
        "the request for past events"));

    // Upright again on the detail; back on the list while the device lies on its side, the
    // list stands upright.
    step("rotate right");
    EXPECT_EQ(window()->bounds().size, upright);
    EXPECT_EQ(inWindow(*panels.front()).width(), 390);
    step("rotate left");
    EXPECT_EQ(window()->bounds().size, onItsSide);
    tap("back");
    EXPECT_EQ(window()->bounds().size, upright) << "the list brought the interface upright";
    EXPECT_TRUE(rowsAreWide(390));
}

TEST_F(RotationJourney, AMenuClosedOnItsSideLeavesTheListAndTheMapUpright) {
    const graphics::Size upright{390, 844};
    // The search menu over the list, the device turned under it and the menu closed.
    step("tap search; wait 1");
    ASSERT_TRUE(canSee("by date")) << "the search menu";
    step("rotate right");
    EXPECT_EQ(window()->bounds().size, upright) << "the menu did not turn the list";
    step("key Escape; wait 1");
    EXPECT_FALSE(canSee("by date")) << "Escape closed the menu";
    EXPECT_EQ(window()->bounds().size, upright) << "the list stands upright";
    EXPECT_TRUE(rowsAreWide(390));
    // The map's search menu, the device turned back and again under it.
    step("tab Map; wait 1; tap search; wait 1");
    ASSERT_TRUE(canSee("by region shown on map")) << "the map's search menu";
    step("rotate left; rotate right");
    step("key Escape; wait 1");
    EXPECT_FALSE(canSee("by region shown on map"));
    EXPECT_EQ(window()->bounds().size, upright) << "the map stands upright";
    ASSERT_TRUE(mapOnShow());
    EXPECT_EQ(inWindow(*mapOnShow()).width(), 390);
}

class DeclinedAlertsRotationJourney : public RotationJourney {
  protected:
    void SetUp() override {
        // The person declined critical alerts when the system asked, so Settings shows the
        // permission primer each time it comes on show.
        auto& permissions = platform::components::SystemPermissions::shared();
        permissions.reset();
        permissions.setAnswer(platform::components::Permission::criticalAlerts, false);
        RotationJourney::SetUp();
    }
};

TEST_F(DeclinedAlertsRotationJourney, OnItsSideTheBulletinSettingsAndPrimerStayInSight) {
    const graphics::Size onItsSide{844, 390};
    step("rotate left");
    // The bulletin turns with the device: its text has room above the tab bar, beside the
    // sensor housing.
    step("tab Tsunami; wait 1");
    const auto rows = onShow<TsunamiCell>();
    ASSERT_FALSE(rows.empty()) << "the bulletins";
    clickOn(*rows.front());
    wait(1);
    auto bulletin = std::dynamic_pointer_cast<TsunamiDetailController>(visibleController());
    ASSERT_TRUE(bulletin) << "a bulletin on show";
    EXPECT_EQ(window()->bounds().size, onItsSide);
    shot("phone-bulletin-landscape");
    const auto text = bulletin->textView.lock();
    ASSERT_TRUE(text);
    const auto textFrame = inWindow(*text);
    EXPECT_GT(textFrame.height(), 100) << "the bulletin's text has room";
    EXPECT_GE(textFrame.minY(), 0);
    EXPECT_LE(textFrame.maxY(), tabBarTop()) << "the text ends above the tab bar";
    for (const auto& label : {bulletin->timeLabel.lock(), bulletin->timeAgoLabel.lock()}) {
        ASSERT_TRUE(label);
        EXPECT_LE(inWindow(*label).maxY(), tabBarTop()) << *label->text() << " above the tab bar";
    }
    EXPECT_TRUE(withinTheSafeSides(bulletin->view()));

    // Settings turns too, and its primer comes up inside the safe area, scrolling to its end.
    step("tab Settings; wait 1");
    EXPECT_EQ(window()->bounds().size, onItsSide);
    auto primer = std::dynamic_pointer_cast<platform::components::PermissionDialogController>(
        visibleController());
    ASSERT_TRUE(primer) << "the permission primer";
    shot("phone-primer-landscape");
    const auto safe = window()->safeAreaInsets();
    const auto card = inWindow(*primer->cardView());
    EXPECT_GE(card.minX(), safe.left);
    EXPECT_LE(card.maxX(), window()->bounds().width() - safe.right);
    EXPECT_GE(card.minY(), safe.top);
    EXPECT_LE(card.maxY(), window()->bounds().height() - safe.bottom) << "the card is not cut";
    const auto footer = primer->footerLabel();
    EXPECT_GT(inWindow(*footer).maxY(), card.maxY()) << "the footer waits below the fold";
    const auto wheel = [&](int notches) {
        step("wheel " + std::to_string(static_cast<int>(card.midX())) + " " +
             std::to_string(static_cast<int>(card.midY())) + " " + std::to_string(notches));
    };
    wheel(15);
    EXPECT_LE(inWindow(*footer).maxY(), card.maxY()) << "the footer scrolled into the card";
    EXPECT_TRUE(withinTheSafeSides(primer->view()));
    wheel(-15);
    tap("Close");
    ASSERT_FALSE(std::dynamic_pointer_cast<platform::components::PermissionDialogController>(
        visibleController()));
    shot("phone-settings-landscape");
    EXPECT_TRUE(withinTheSafeSides(visibleController()->view())) << "the settings' rows and header";
}

class TabletRotationJourney : public RotationJourney {
  protected:
    void SetUp() override {
        tablet = true;
        RotationJourney::SetUp();
    }
};

TEST_F(TabletRotationJourney, UprightTheListFloatsOverTheMapOnSideItStandsBeside) {
    // Upright: the map alone, the list behind the toggle at the front of the toolbar.
    auto map = mapOnShow();
    ASSERT_TRUE(map);
    EXPECT_EQ(inWindow(*map).width(), 820);
    EXPECT_TRUE(onShow<EventCell>().empty()) << "the list is hidden";
    ASSERT_TRUE(canSee("Toggle Sidebar"));

    // The toggle brings the list out over the map; a tap on the map puts it away.
    tap("Toggle Sidebar");
    ASSERT_TRUE(waitUntil([&] { return !onShow<EventCell>().empty(); }, "the list's rows"));
    EXPECT_EQ(inWindow(*onShow<EventCell>().front()).minX(), 0);
    EXPECT_EQ(inWindow(*map).width(), 820) << "the map stays under the list";
    shot("tablet-portrait-master-over-map");
    click(600, 900);
    EXPECT_TRUE(onShow<EventCell>().empty()) << "a tap beside the list put it away";
    EXPECT_FALSE(std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController()))
        << "the tap opened nothing on the map";

    // A row chosen in the floating list puts the list away and opens the event on the map.
    tap("Toggle Sidebar");
    ASSERT_TRUE(waitUntil([&] { return !onShow<EventCell>().empty(); }, "the list's rows"));
    clickOn(*onShow<EventCell>().front());
    wait(1);
    EXPECT_TRUE(onShow<EventCell>().empty()) << "the list went";
    ASSERT_TRUE(std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController()))
        << "the row's bubble";

    // On its side, the list beside the map and no toggle; the turn closed the bubble.
    step("rotate right");
    EXPECT_EQ(window()->bounds().size, (graphics::Size{1180, 820}));
    EXPECT_FALSE(std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController()))
        << "the turn closed the bubble";
    ASSERT_TRUE(waitUntil([&] { return !onShow<EventCell>().empty(); }, "the list's rows"));
    const auto rows = onShow<EventCell>();
    const auto row = inWindow(*rows.front());
    const auto mapFrame = inWindow(*map);
    EXPECT_EQ(row.minX(), 0);
    EXPECT_LE(row.maxX(), mapFrame.minX());
    EXPECT_EQ(mapFrame.maxX(), 1180);
    EXPECT_GT(mapFrame.width(), 800);
    EXPECT_FALSE(canSee("Toggle Sidebar"));
    shot("tablet-landscape");

    // A row's bubble closes when the device turns; upright again, the list is hidden.
    clickOn(*rows.front());
    wait(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController()))
        << "the row's bubble";
    step("rotate left");
    EXPECT_EQ(window()->bounds().size, (graphics::Size{820, 1180}));
    EXPECT_FALSE(std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController()))
        << "the turn closed the bubble";
    EXPECT_EQ(inWindow(*map).width(), 820);
    EXPECT_TRUE(onShow<EventCell>().empty());
    EXPECT_TRUE(canSee("Toggle Sidebar"));

    // The tablet turns upside down too.
    step("rotate right; rotate right");
    EXPECT_EQ(window()->interfaceOrientation(), ui::InterfaceOrientation::portraitUpsideDown);
    EXPECT_EQ(window()->bounds().size, (graphics::Size{820, 1180}));
}

}  // namespace
}  // namespace riri
