/*
 * Tests of the tablet detail map screen as a whole, each built through the TabletDetailTest
 * fixture over a scripted feed. They cover the magnitude filter and its saved setting, the
 * toolbar's items and starting region, when a load redraws the map, the progress line driven by
 * load notifications, events and web addresses arriving as pushed pending actions, the KML export
 * menu and its failure toast, overlay renderers, and the split view's toggle button. Several tests
 * go through shared singletons, such as pending actions, side effects, the document controller
 * history and the desktop opener.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "app/app_singleton.hpp"
#include "app/shell_helpers.hpp"
#include "model/constants.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tests/platform/ui/recording_opener.hpp"
#include "tests/tablet/detail_fixture.hpp"
#include "tools/backend-sim/backend_replies.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;
namespace map = platform::map;
namespace ui = platform::ui;
namespace components = platform::components;

TEST_F(TabletDetailTest, MagnitudeSegmentsDrawFromFourAndFive) {
    // Magnitudes 3.9, 4.0, 4.9 and 5.0, each 10 s older than the last, sit on both sides of the 4
    // and 5 cut-offs.
    feed = {{"m39", kToday, 3.9},
            {"m40", kToday - 10, 4.0},
            {"m49", kToday - 20, 4.9},
            {"m50", kToday - 30, 5.0}};
    auto screen = showDetail(filledStore());
    ASSERT_EQ(screen->magnitudeControl->numberOfSegments(), 3u);
    int filterPosts = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        FILTER_DID_CHANGE_NOTIFICATION, [&](const core::Notification&) { ++filterPosts; });
    // Indexed by segment: 0 draws everything, 1 draws 4.0 and up (dropping 3.9), 2 draws only 5.0
    // and up (also dropping 4.0 and 4.9).
    const std::set<std::string> expected[] = {
        {"m39", "m40", "m49", "m50"}, {"m40", "m49", "m50"}, {"m50"}};
    // Segments are tapped out of order, 1, 2, 0, so each check sees a change from the last; each
    // tap saves its index under "Settings.map.filter" and posts one filter notification, three in
    // all.
    for (std::size_t segment : {1u, 2u, 0u}) {
        ASSERT_TRUE(screen->magnitudeControl->tapSegment(segment));
        EXPECT_EQ(drawnIds(*screen), expected[segment]) << segment;
        EXPECT_EQ(AppSingleton::shared().defaults->integer("Settings.map.filter"),
                  static_cast<std::int64_t>(segment));
    }
    EXPECT_EQ(filterPosts, 3);
    // The export button is enabled once the list holds events.
    EXPECT_TRUE(screen->actionBtn->isEnabled());
}

TEST_F(TabletDetailTest, ToolbarAndFirstViewOutsideGreeceAndMexico) {
    auto screen = showDetail(makeStore());
    const auto& items = screen->toolBar->items();
    // Here the toolbar has no centerOnRFBtn and exactly one world button.
    EXPECT_EQ(std::count(items.begin(), items.end(), screen->centerOnRFBtn), 0);
    EXPECT_EQ(std::count(items.begin(), items.end(), screen->worldBtn), 1);
    EXPECT_EQ(screen->magnLimitBtn->customView(), screen->magnitudeControl);
    EXPECT_EQ(screen->actionBtn->accessibilityLabel(), "export event list to third party apps");
    // The world view without a fix: centred on 18° E (the map keeps a whole-world span inside
    // the poles, so the latitude it shows is its own).
    EXPECT_NEAR(screen->mapView->region().center.longitude, 18.0, 1e-6);
    EXPECT_FALSE(screen->mapView->showsCompass());

    // Any value serves as the sender; afterwards the map is centred at latitude 42.
    screen->centerOnItaly(std::any(1));
    EXPECT_NEAR(screen->mapView->region().center.latitude, 42.0, 1e-6);
}

TEST_F(TabletDetailTest, RedisplaysOnlyANewerList) {
    feed = {{"a", kToday}};
    auto store = filledStore();
    auto screen = showDetail(store);
    ASSERT_EQ(drawnIds(*screen), std::set<std::string>{"a"});
    const auto drawn = screen->eventAnnotations();
    // A load end over an unchanged list keeps the very same annotation objects, so nothing was
    // redrawn.
    core::NotificationCenter::defaultCenter().post(LOADEND_NOTIFICATION);
    runUntilIdle();
    EXPECT_EQ(screen->eventAnnotations(), drawn);

    feed = {{"a", kToday}, {"b", kToday - 10}};
    // Moving the clock 5 s on gives the refresh a newer time, after which the screen redraws and
    // adds "b".
    clock().set(clock().now().addingSeconds(5));
    store->refresh({});
    settle();
    EXPECT_EQ(drawnIds(*screen), (std::set<std::string>{"a", "b"}));
}

TEST_F(TabletDetailTest, ProgressLineFollowsTheLoad) {
    auto screen = showDetail(makeStore());
    auto& bar = *screen->toolBar;
    const double width = bar.bounds().width();
    auto post = [this](const char* name, std::any object = {}) {
        core::NotificationCenter::defaultCenter().post(name, std::move(object));
        runUntilIdle();
    };
    // Side effects are cleared so only this test's animations are inspected.
    ui::SideEffects::shared().clear();
    post(LOADSTART_NOTIFICATION);
    // A start adds exactly one tagged line, 2 points high along the bar's bottom edge, with zero
    // width.
    ASSERT_EQ(progressLines(bar).size(), 1u);
    const auto line = progressLines(bar).front();
    EXPECT_DOUBLE_EQ(line->frame().height(), 2.0);
    EXPECT_DOUBLE_EQ(line->frame().y(), bar.bounds().height() - 2.0);
    EXPECT_DOUBLE_EQ(line->frame().width(), 0.0);

    // Values: a half, below nothing, a non-number ignored.
    post(LOADPROGRESS_NOTIFICATION, std::any(0.5f));
    // The width is the fraction times the bar's width: 0.5 gives half.
    EXPECT_DOUBLE_EQ(line->frame().width(), width / 2);
    // The tsunami progress notification moves the same line; -0.2 is clamped to 0.
    post(TSUNLOADPROGRESS_NOTIFICATION, std::any(-0.2f));
    EXPECT_DOUBLE_EQ(line->frame().width(), 0.0);
    // A string payload is ignored, the width stays 0, and no second line appears.
    post(LOADPROGRESS_NOTIFICATION, std::any(std::string("half")));
    EXPECT_DOUBLE_EQ(line->frame().width(), 0.0);
    ASSERT_EQ(progressLines(bar).size(), 1u);

    // Beyond the whole: full width, then faded and gone.
    post(LOADPROGRESS_NOTIFICATION, std::any(1.5f));
    // 1.5 is clamped to full width; the line then fades to alpha 0 and leaves the bar, while the
    // test's own reference still sees its last frame.
    EXPECT_TRUE(progressLines(bar).empty());
    EXPECT_DOUBLE_EQ(line->alpha(), 0.0);
    EXPECT_DOUBLE_EQ(line->frame().width(), width);

    // An end without a start makes the line, fills it in 0.1 s and fades it out in 0.5 s.
    ui::SideEffects::shared().clear();
    post(LOADEND_NOTIFICATION);
    EXPECT_TRUE(progressLines(bar).empty());
    std::vector<std::string> durations;
    for (const auto& effect : ui::SideEffects::shared().ofKind("view.animate")) {
        durations.push_back(effect.detail);
    }
    ASSERT_GE(durations.size(), 2u);
    // The first two recorded animations carry durations containing 0.1 and 0.5, in that order.
    EXPECT_NE(durations[0].find("0.1"), std::string::npos) << durations[0];
    EXPECT_NE(durations[1].find("0.5"), std::string::npos) << durations[1];
}

TEST_F(TabletDetailTest, FinishingClearsTheNavigationProgressViews) {
    auto screen = showDetail(makeStore());
    auto stray = std::make_shared<ui::View>();
    // A view tagged as a navigation progress line is placed directly in the detail's view.
    stray->setTag(iPadDetailViewController::kNavigationProgressLineTag);
    screen->view()->addSubview(stray);
    // Progress at 100 counts as finished, which takes the tagged view out of its superview.
    screen->setToolbarProgress(100, platform::graphics::Color::label());
    runUntilIdle();
    EXPECT_FALSE(stray->superview());
}

TEST_F(TabletDetailTest, PushedEventsWithHostileIds) {
    // Event "a" lists "usgs.rel" as a related event.
    feed = {{"a", kToday, 3.0, "IT", R"("related":"usgs.rel",)"}};
    answerEventRequests();
    auto screen = showDetail(filledStore());
    auto pushAndLoad = [&](const std::string& id) {
        // Each push sets the pending id, then a load-end notification makes the screen act on it.
        PendingActions::shared().setPendingAPNSEvent(id);
        screen->quakesLoadEndNotification(core::Notification{LOADEND_NOTIFICATION, {}, {}});
        settle();
    };

    // Listed only among another event's related events: found here, nothing fetched.
    pushAndLoad("usgs.rel");
    EXPECT_TRUE(eventPaths.empty());
    EXPECT_FALSE(PendingActions::shared().pendingAPNSEvent());
    ASSERT_EQ(screen->mapView->selectedAnnotations().size(), 1u);
    EXPECT_EQ(eventOf(screen->mapView->selectedAnnotations().front().get())->eventID, "a");

    // The reply for an unlisted id: an ok envelope whose result is a nested event at 10, 20.
    nlohmann::json envelope = sim::okEnvelope();
    envelope["result"] = sim::nestedEvent({{"e_id", "usgs.x1"},
                                           {"agency", "usgs"},
                                           {"p", "Far away"},
                                           {"lat", 10.0},
                                           {"lon", 20.0},
                                           {"ma", 4.2},
                                           {"ot_epoch", kToday - 5000}});
    eventReply = envelope.dump();
    pushAndLoad("usgs.x1");
    ASSERT_EQ(eventPaths.size(), 1u);
    // One request, ending with the id's own path; the fetched event is then selected, centred on,
    // and the pending id cleared.
    EXPECT_TRUE(eventPaths.front().ends_with("/event/usgs.x1")) << eventPaths.front();
    EXPECT_EQ(eventOf(screen->mapView->selectedAnnotations().front().get())->eventID, "usgs.x1");
    EXPECT_NEAR(screen->mapView->region().center.latitude, 10.0, 1e-6);
    EXPECT_FALSE(PendingActions::shared().pendingAPNSEvent());

    // Ids that could leave the request path are dropped unsent.
    for (const char* hostile : {"../u/unregister", "a/b", "..", "id?x=1", ""}) {
        pushAndLoad(hostile);
        EXPECT_EQ(eventPaths.size(), 1u) << hostile;
        EXPECT_FALSE(PendingActions::shared().pendingAPNSEvent()) << hostile;
    }
}

TEST_F(TabletDetailTest, PushedWebAddressOpensOnlyWhenHttp) {
    auto screen = showDetail(makeStore());
    // Only http and https are accepted: javascript, file and ftp present nothing, and each refused
    // address is cleared from pending actions.
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "ftp://x.org/a"}) {
        PendingActions::shared().setPendingAPNSExternalUrlAction(refused);
        screen->applyListSelection();
        EXPECT_FALSE(screen->presentedViewController()) << refused;
        EXPECT_FALSE(PendingActions::shared().pendingAPNSExternalUrlAction()) << refused;
    }
    PendingActions::shared().setPendingAPNSExternalUrlAction("https://example.org/news");
    screen->applyListSelection();
    EXPECT_TRUE(screen->presentedViewController());
}

TEST_F(TabletDetailTest, ExportMenuPointsAtItsButtonAndReplacesAnEarlierOne) {
    // The document controller history and the shared opener are global, so they are replaced here
    // and reset again at the end.
    components::DocumentInteractionController::reset();
    platform::ui::DesktopOpener::setShared(
        std::make_shared<platform::ui::testing::RecordingOpener>());
    feed = {{"a", kToday}};
    auto screen = showDetail(filledStore());
    screen->shareKml({});
    auto first = screen->docController;
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isMenuOnShow());
    // Exporting again replaces the controller: the first menu is hidden and the second shown.
    screen->shareKml({});
    auto second = screen->docController;
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isMenuOnShow());
    EXPECT_TRUE(second->isMenuOnShow());
    const auto offers = components::DocumentInteractionController::history();
    ASSERT_EQ(offers.size(), 2u);
    for (const auto& offer : offers) {
        // Both offers are anchored on the export button and animated.
        EXPECT_EQ(offer.item.lock(), screen->actionBtn);
        EXPECT_TRUE(offer.animated);
    }
    components::DocumentInteractionController::reset();
    platform::ui::DesktopOpener::setShared(nullptr);
}

TEST_F(TabletDetailTest, UnwritableExportStopsWithTheErrorToast) {
    const auto path = *documentsFilePath("quake_events.kml");
    // A directory at the export file's path makes writing the KML fail.
    std::filesystem::create_directories(path);
    feed = {{"a", kToday}};
    auto screen = showDetail(filledStore());
    screen->shareKml({});
    runUntilIdle();
    EXPECT_FALSE(screen->docController);
    EXPECT_TRUE(components::DocumentInteractionController::history().empty());
    const std::string message = platform::core::localized("cantWriteExportMsg");
    bool toast = false;
    // The message may reach the user as a toast or as a banner, so both histories are searched,
    // banner title and subtitle alike.
    for (const auto& shown : components::Toast::history()) {
        toast = toast || shown.message.value_or("").find(message) != std::string::npos;
    }
    for (const auto& shown : components::BannerView::history()) {
        toast = toast || shown.subtitle.value_or("").find(message) != std::string::npos ||
                shown.title.value_or("").find(message) != std::string::npos;
    }
    EXPECT_TRUE(toast);
}

TEST_F(TabletDetailTest, UnexpectedOverlayGeometryGetsAnEmptyRenderer) {
    auto screen = showDetail(makeStore());
    // A MultiPolygon with no polygons under this title still gets a non-null renderer, just not a
    // MultiPolylineRenderer.
    auto polygon =
        std::make_shared<map::MultiPolygon>(std::vector<std::shared_ptr<map::Polygon>>{});
    polygon->setTitle("Plate_Interface");
    auto renderer = screen->rendererForOverlay(*screen->mapView, polygon);
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(std::dynamic_pointer_cast<map::MultiPolylineRenderer>(renderer));
}

TEST_F(TabletDetailTest, SplitToggleShowsWhileTheListIsHidden) {
    auto screen = showDetail(makeStore());
    ASSERT_TRUE(screen->toggleDisplayModeButton);
    ASSERT_TRUE(screen->toggleDisplayModeButton->image());
    // The toggle shows a named image and no title.
    EXPECT_EQ(screen->toggleDisplayModeButton->image()->name(), "noun_957199-ipad");
    EXPECT_FALSE(screen->toggleDisplayModeButton->title());
    auto front = [&] { return screen->toolBar->items().front(); };
    // With the list hidden or floating over the map, the toggle leads the toolbar and appears
    // exactly once, even when a second change is announced.
    for (auto mode :
         {ui::SplitDisplayMode::secondaryOnly, ui::SplitDisplayMode::oneOverSecondary}) {
        screen->willChangeTo(*split_, mode);
        EXPECT_EQ(front(), screen->toggleDisplayModeButton);
        const auto& items = screen->toolBar->items();
        EXPECT_EQ(std::count(items.begin(), items.end(), screen->toggleDisplayModeButton), 1);
    }
    // Beside the map the list is visible, so the toggle no longer leads the toolbar.
    screen->willChangeTo(*split_, ui::SplitDisplayMode::oneBesideSecondary);
    EXPECT_NE(front(), screen->toggleDisplayModeButton);
}

}  // namespace
}  // namespace riri::testing
