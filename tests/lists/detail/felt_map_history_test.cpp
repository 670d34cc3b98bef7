/*
 * Runs the detail screen against a backend simulator that scripts its replies per path and counts
 * the requests it receives. It tests the felt-map layer and the event history button. Each test
 * taps or toggles, then uses waitFor until a button state shows the reply has been handled. It
 * then checks the map's overlays and annotations, the heat map data, the popover, and the banner
 * and toast histories. SetUp serves the simulator before any screen is shown, and TearDown stops
 * it and forgets the hosts before the base fixture tears down.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "lists/detail/launch_map_info_controller.hpp"
#include "model/constants.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/window.hpp"
#include "tests/lists/detail/detail_fixture.hpp"
#include "tests/support/backend_hosts.hpp"
#include "tests/support/scripted_url_session.hpp"
#include "tools/backend-sim/backend_replies.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

namespace map = platform::map;
using sim::Fault;
using testing::live;

/// The detail screen against the backend stand-in on loopback, whose replies the tests
/// script.
class FeltMapHistoryTest : public testing::DetailTest {
  protected:
    void SetUp() override {
        DetailTest::SetUp();
        // Failing to serve the simulator ends the test here, before any screen asks the backend
        // for anything.
        ASSERT_TRUE(testing::serveBackendFrom(simulator));
        changeSettings([](auto& settings) {
            settings.usesMetricSystem = true;
            settings.localeIdentifier = "en_GB";
            settings.timeZoneIdentifier = "Europe/Rome";
        });
    }
    void TearDown() override {
        simulator.stop();
        testing::forgetBackendHosts();
        DetailTest::TearDown();
    }

    /// Runs the main queue until `done` holds, the replies coming over loopback.
    template <class Done>
    void waitFor(Done done) {
        // The 20 s deadline keeps a lost reply from hanging the run. waitFor does not fail on a
        // timeout itself; the assertions after it do. The last runUntilIdle runs any work the
        // final reply queued.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            runUntilIdle();
            std::this_thread::yield();
        }
        runUntilIdle();
    }

    std::shared_ptr<EventDetailController> feltScreen() {
        auto event = quake("e1");
        // Setting launchMap to "1" is what gives the screen its felt-map launch button.
        event->launchMap = "1";
        return show(event);
    }
    void replyFeltMap(const std::string& body) {
        // The wildcard answers the felt map of any event with status 200 and this body.
        simulator.scriptFault("/quakeapi/v3/feltMap/*", Fault::withStatus(200, body));
    }
    std::size_t feltRequests() const {
        // Counts only requests for e1, the event that feltScreen shows.
        return simulator.requestsTo("/quakeapi/v3/feltMap/e1").size();
    }
    static std::vector<std::string> bannerTitles() {
        std::vector<std::string> titles;
        for (const auto& banner : platform::components::BannerView::history()) {
            titles.push_back(banner.title.value_or(""));
        }
        return titles;
    }
    static std::vector<std::string> toastMessages() {
        std::vector<std::string> messages;
        for (const auto& toast : platform::components::Toast::history()) {
            messages.push_back(toast.message.value_or(""));
        }
        return messages;
    }

    sim::BackendSimulator simulator;
};

TEST_F(FeltMapHistoryTest, AFeltMapLoadsOnceAndComesBackWithItsPopover) {
    auto screen = feltScreen();
    // Coordinates come longitude first, so [13.4,42.3] is latitude 42.3. The two entries at those
    // coordinates end up as one point of weight 1.0. The rest are dropped: an out-of-range
    // longitude, a string, no coordinates and a single number.
    replyFeltMap(R"({"error":{"code":0},"result":[
        {"coordinates":[13.4,42.3]},{"coordinates":[13.4,42.3],"other":1},
        {"coordinates":[200,10]},{"coordinates":"13,42"},{"place":"no coordinates"},
        {"coordinates":[13.5]}]})");
    auto anchor = screen->launchBarBtn->customView();
    ASSERT_TRUE(anchor);
    // The panel is opened without animation so that the tap can be seen closing it.
    screen->pullDownView->setOpened(true, false);
    std::static_pointer_cast<platform::ui::Button>(anchor)->tap();
    EXPECT_FALSE(screen->pullDownView->isOpened())
        << "the facts make way for the popover, which would lie over them";
    EXPECT_FALSE(screen->launchBarBtn->isEnabled()) << "while the request runs";
    EXPECT_TRUE(screen->launchLayerEnabled);
    auto info = screen->feltMapInfo.lock();
    ASSERT_TRUE(info);
    EXPECT_EQ(live(info->titleLabel).text(), "Felt Map Overlay");
    EXPECT_EQ(info->preferredContentSize().width, 320);
    EXPECT_EQ(info->popoverPresentationController()->permittedArrowDirections(),
              platform::ui::popoverArrowUp);
    EXPECT_EQ(info->presentingViewController(), screen->navigationController())
        << "a popover even on a phone";

    // The button comes back on once the reply is handled, which is the signal to read the heat
    // map.
    waitFor([&] { return screen->launchBarBtn->isEnabled(); });
    ASSERT_EQ(screen->heatmap->data().size(), 1u) << "one place; malformed entries left out";
    const auto expected = map::mapPointForCoordinate({42.3, 13.4});
    EXPECT_EQ(screen->heatmap->data()[0].point, expected);
    EXPECT_EQ(screen->heatmap->data()[0].weight, 1.0);
    auto& shownMap = live(screen->mapView);
    ASSERT_EQ(shownMap.overlays().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::components::HeatMapRenderer>(
        shownMap.rendererForOverlay(shownMap.overlays().front())));

    // After the popover is dismissed, toggling off and on removes and re-adds the overlay and
    // shows the popover again. It uses the points already loaded, so the backend is asked only
    // once.
    screen->dismiss(false);
    screen->toggleFeltMap(anchor);
    EXPECT_FALSE(screen->launchLayerEnabled);
    EXPECT_TRUE(shownMap.overlays().empty());
    screen->toggleFeltMap(anchor);
    EXPECT_TRUE(screen->launchLayerEnabled);
    EXPECT_EQ(shownMap.overlays().size(), 1u);
    EXPECT_TRUE(screen->feltMapInfo.lock()) << "the popover every time the layer goes on";
    EXPECT_EQ(feltRequests(), 1u) << "the points are kept";
}

TEST_F(FeltMapHistoryTest, AFeltMapWithoutAUsableListTurnsTheLayerOffAgain) {
    struct Case {
        const char* what;
        std::optional<std::string> body;  // none: a server failure
    };
    // Every failure kind (an HTTP 500, a nonzero error code, or a result that is not a list of
    // places) must end the same way: the button re-enabled, the layer off, no overlay and exactly
    // one banner.
    for (const Case& c : {Case{"server failure", std::nullopt},
                          Case{"backend error code", R"({"error":{"code":5,"message":"no data"}})"},
                          Case{"result not a list", R"({"error":{"code":0},"result":"x"})"},
                          Case{"result of numbers", R"({"error":{"code":0},"result":[1,2]})"}}) {
        // Banners are reset per case, so each case counts only its own.
        platform::components::BannerView::reset();
        auto screen = feltScreen();
        if (c.body) {
            replyFeltMap(*c.body);
        } else {
            simulator.scriptFault("/quakeapi/v3/feltMap/*", Fault::withStatus(500, "down"));
        }
        screen->toggleFeltMap(screen->launchBarBtn->customView());
        waitFor([&] { return screen->launchBarBtn->isEnabled(); });
        EXPECT_TRUE(screen->launchBarBtn->isEnabled()) << c.what;
        EXPECT_FALSE(screen->launchLayerEnabled) << c.what;
        EXPECT_TRUE(live(screen->mapView).overlays().empty()) << c.what;
        EXPECT_EQ(bannerTitles().size(), 1u) << c.what;
    }
}

TEST_F(FeltMapHistoryTest, AnEmptyFeltMapIsShownEmpty) {
    auto screen = feltScreen();
    // An empty result still counts as a success: the layer turns on with an empty heat map
    // overlay.
    replyFeltMap(R"({"error":{"code":0},"result":[]})");
    screen->toggleFeltMap(screen->launchBarBtn->customView());
    waitFor([&] { return screen->launchBarBtn->isEnabled(); });
    EXPECT_TRUE(screen->launchLayerEnabled);
    EXPECT_TRUE(screen->heatmap->data().empty());
    EXPECT_EQ(live(screen->mapView).overlays().size(), 1u);
}

TEST_F(FeltMapHistoryTest, TheHelpLinkFollowsLanguageAndStyle) {
    // The first preferred language goes into the help link's lang parameter.
    changeSettings([](auto& settings) { settings.preferredLanguages = {"it-IT", "en"}; });
    auto screen = feltScreen();
    // The page itself is never fetched here.
    auto pages = std::make_shared<testing::ScriptedURLSession>();
    pages->setHandler(
        [](const auto&) { return testing::ScriptedReply::http(200, "<html></html>"); });
    // The screen's web views use this scripted session, which answers every request with an empty
    // page.
    screen->webViewConfiguration = platform::components::WebViewConfiguration{pages};
    replyFeltMap(R"({"error":{"code":0},"result":[]})");
    screen->toggleFeltMap(screen->launchBarBtn->customView());
    auto info = screen->feltMapInfo.lock();
    ASSERT_TRUE(info);
    const std::string light = info->helpLinkAddress();
    EXPECT_EQ(light, "https://riridodori.orvandi.org/app_html/about.php?lang=it-IT&dark=#feltmaps");
    ASSERT_TRUE(live(info->linkLabel).attributedText());
    // Switching to dark style changes the dark parameter from empty to true without reopening the
    // popover, so the address reflects the style at the time it is asked for.
    window_->setUserInterfaceStyle(platform::graphics::UserInterfaceStyle::dark);
    EXPECT_EQ(info->helpLinkAddress(),
              "https://riridodori.orvandi.org/app_html/about.php?lang=it-IT&dark=true#feltmaps");

    // The link closes the popover, then the browser opens on exactly that address.
    live(info->linkLabel).gestureRecognizers().front()->recognize();
    auto browser = screen->browser.lock();
    ASSERT_TRUE(browser);
    // Either the popover is gone or it has no presenter left.
    EXPECT_FALSE(screen->feltMapInfo.lock() &&
                 screen->feltMapInfo.lock()->presentingViewController());
    const auto opened = platform::components::WebBrowser::history();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().address,
              "https://riridodori.orvandi.org/app_html/about.php?lang=it-IT&dark=true#feltmaps");

    info->delegate.reset();
    info->handleTapOnLabel({});  // no presenter any more: nothing happens
}

TEST_F(FeltMapHistoryTest, HistoryFindsEventsShowsTheSummaryAndZooms) {
    nlohmann::json result = nlohmann::json::array();
    // Twelve history events, each one day after and 0.01° north of the one before, all at
    // magnitude 3.9.
    for (int i = 0; i < 12; ++i) {
        result.push_back(sim::nestedEvent({{"e_id", "h" + std::to_string(i)},
                                           {"agency", "ingv"},
                                           {"p", "Place"},
                                           {"lat", 42.5 + i * 0.01},
                                           {"lon", 13.2},
                                           {"ma", 3.9},
                                           {"ot_epoch", 1500000000 + i * 86400},
                                           {"cc", "IT"}}));
    }
    nlohmann::json reply = sim::okEnvelope();
    reply["result"] = result;
    reply["resultsCount"] = 12;
    simulator.scriptFault("/quakeapi/v3/eventsByRadius/*", Fault::withStatus(200, reply.dump()), 3);

    // The test runs once per unit system. During the request the history button is disabled and
    // hidden. Once the reply is in, it is selected and shown again but stays disabled. The map
    // then holds the shown event plus the twelve, and it zooms to the history square.
    for (const bool metric : {true, false}) {
        changeSettings([metric](auto& settings) { settings.usesMetricSystem = metric; });
        platform::components::Toast::reset();
        auto event = quake();
        event->coordinate = {-33.4, -70.6};  // outside the close-zoom area
        auto screen = show(event);
        screen->stoBtn->tap();
        EXPECT_FALSE(screen->stoBtn->isEnabled());
        EXPECT_TRUE(screen->stoBtn->isHidden());
        waitFor([&] { return screen->stoBtn->isSelected(); });
        EXPECT_FALSE(screen->stoBtn->isHidden());
        EXPECT_FALSE(screen->stoBtn->isEnabled()) << "one history per screen";
        EXPECT_EQ(live(screen->mapView).annotationCount(), 13u);
        const auto messages = toastMessages();
        ASSERT_FALSE(messages.empty());
        // The radius reads 50 km, or 31 mi with imperial units (50 × 0.621 ≈ 31).
        EXPECT_EQ(messages.back(), std::string("12 events with magnitude \u2265 3.5, radius ") +
                                       (metric ? "50km" : "31mi") +
                                       ", from 25 Jul 2017 to 3 days ago");
        const auto point = map::mapPointForCoordinate(event->coordinate);
        EXPECT_NEAR(live(screen->mapView).visibleMapRect().size.width,
                    EventDetailController::historySquare(point).size.width, 1);
    }
    // Both runs send the same path: minimum magnitude 3.5, a time range, radius 50 and the event's
    // coordinates. The path keeps 50 even when miles are shown, so it receives two requests.
    const auto requests = simulator.requestsTo(
        "/quakeapi/v3/eventsByRadius/3.5/1356994800,1699740800/50/-33.4,-70.6");
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(FeltMapHistoryTest, HistoryWithoutEventsOrWithAFailure) {
    nlohmann::json empty = sim::okEnvelope();
    empty["result"] = nlohmann::json::array();
    empty["resultsCount"] = 0;
    // Two replies are scripted for one path. The test relies on them being served in order: the
    // first screen gets the empty result and the second gets the 503.
    simulator.scriptFault("/quakeapi/v3/eventsByRadius/*", Fault::withStatus(200, empty.dump()));
    simulator.scriptFault("/quakeapi/v3/eventsByRadius/*", Fault::withStatus(503, "busy"));

    auto screen = show(quake());
    const auto before = live(screen->mapView).visibleMapRect();
    // With no events, a toast says so, the button stays disabled and unselected, and the map keeps
    // its zoom.
    screen->stoBtn->tap();
    waitFor([&] { return !toastMessages().empty(); });
    EXPECT_EQ(toastMessages().back(),
              "No events with magnitude \u2265 3.5, radius 50km, from 2013 to 3 days ago");
    EXPECT_FALSE(screen->stoBtn->isEnabled());
    EXPECT_FALSE(screen->stoBtn->isSelected());
    EXPECT_EQ(live(screen->mapView).visibleMapRect(), before);

    auto failing = show(quake("e2"));
    failing->stoBtn->tap();
    // A server failure re-enables the button for another try, keeps it visible and shows exactly
    // one banner.
    waitFor([&] { return failing->stoBtn->isEnabled(); });
    EXPECT_TRUE(failing->stoBtn->isEnabled()) << "another try";
    EXPECT_FALSE(failing->stoBtn->isHidden());
    EXPECT_EQ(bannerTitles().size(), 1u);
}

}  // namespace
}  // namespace riri
