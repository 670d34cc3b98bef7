// The tablet's event bubble: header, locality, the nearby history on the detail map, sharing
// and the official page.
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_singleton.hpp"
#include "app/detail_screens.hpp"
#include "backend/url_cache_singleton.hpp"
#include "lists/detail/event_detail_registration.hpp"
#include "lists/event_cell.hpp"
#include "lists/my_cl_geocoder.hpp"
#include "model/app_group.hpp"
#include "platform/components/analytics.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/gazetteer.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/bubbles/tablet_bubble_scenes.hpp"
#include "tests/app/app_ui_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"
#include "tests/tablet/bubbles/held_outlet.hpp"
#include "tools/backend-sim/backend_replies.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;
using testing::ScriptedReply;
using testing::ScriptedURLSession;

// Seconds in a day, used to move event timestamps by whole days and to trace the query's end as
// now minus 3 × 86,400.
constexpr double kDay = 86400;

using testing::held;

/// The detail map's side of the bubble: a map of its own, and a record of what it is asked.
/// Deselecting closes what it presents, as the real detail map does.
class StubDetailMap : public ui::ViewController, public DetailMapActions {
  public:
    // Dismissing without animation closes whatever the detail map presents, so tests can check
    // that the bubble's navigation controller has lost its presenter.
    void deselectCurrentAnnotation() override {
        calls.push_back("deselect");
        dismiss(false);
    }
    void presentWebBrowser(const std::string& urlString) override {
        calls.push_back("browse " + urlString);
    }
    // Always the same map view, so the annotations and region the bubble sets are read back from
    // mapView.
    std::shared_ptr<map::MapView> detailMapView() override { return mapView; }

    std::shared_ptr<map::MapView> mapView =
        std::make_shared<map::MapView>(graphics::Rect(0, 0, 800, 600));
    // In call order: "deselect", and "browse " followed by the URL handed over.
    std::vector<std::string> calls;
};

/// A tablet in Rome at 2023-11-14 22:13:20 UTC with the split view's detail map stubbed.
class EventBubbleTest : public testing::AppUiTest {
  protected:
    // History annotations are held by the bubble class rather than by one bubble, so they are
    // reset here and in TearDown to keep tests apart.
    void SetUp() override {
        AppUiTest::SetUp();
        useIdiom(core::DeviceIdiom::tablet);
        changeSettings([](auto& settings) { settings.localeIdentifier = "en_GB"; });
        // Now is 1,700,000,000 seconds; quake() dates its event 60 seconds earlier.
        clock().set(core::Date{1'700'000'000.0});
        UrlCacheSingleton::resetSharedInstancesForTesting();
        platform::components::Analytics::shared().reset();
        iPadEventDetailBubble::historyAnnotations().reset();
        registerEventDetailScreens();
        registerTabletBubbleScenes();
        detailMap = std::make_shared<StubDetailMap>();
        auto split = std::make_shared<ui::SplitViewController>();
        // The stub is the split view's second controller, the one the bubble treats as its detail
        // map.
        split->setViewControllers({std::make_shared<ui::NavigationController>(), detailMap});
        window = showWindow(split);
        marker = std::make_shared<ui::View>(graphics::Rect(300, 200, 30, 30));
        // The marker lives in the detail map's view so it can anchor the bubble's popover and the
        // share sheet.
        detailMap->view()->addSubview(marker);
    }
    void TearDown() override {
        // Queued work runs first, so nothing still pending touches the shared state reset below.
        runUntilIdle();
        iPadEventDetailBubble::historyAnnotations().reset();
        platform::location::Gazetteer::setSharedDirectoryForTesting(std::nullopt);
        UrlCacheSingleton::resetSharedInstancesForTesting();
        AppUiTest::TearDown();
    }

    /// An INGV event in central Italy with a locality and a link, a minute old.
    std::shared_ptr<INGVEvent> quake(const std::string& id = "e1") {
        auto text = nlohmann::json{{"e_id", id},
                                   {"agency", "ingv"},
                                   {"p", "Norcia (PG)"},
                                   {"geocode", "Norcia"},
                                   {"cc", "IT"},
                                   {"lat", 42.8},
                                   {"lon", 13.1},
                                   {"ma", 4.2},
                                   {"ot_epoch", 1'700'000'000 - 60},
                                   {"link", "https://terremoti.ingv.it/event/" + id}};
        // The event goes through fromDict as decoded data would; if it is rejected, the test stops
        // here with the JSON in the message.
        auto parsed = INGVEvent::fromDict(*core::JsonValue::parse(text.dump()));
        if (!parsed) {
            throw std::logic_error("no event from " + text.dump());
        }
        // The const is cast away so tests can change the link, timestamp, geocode or coordinate
        // before presenting.
        return std::const_pointer_cast<INGVEvent>(parsed);
    }

    /// The bubble of the scene, presented by the detail map as a popover on the marker, as
    /// the marker view does.
    std::shared_ptr<iPadEventDetailBubble> present(std::shared_ptr<const INGVEvent> shown) {
        auto navigation = ui::openScene(iPadEventDetailBubble::kScene);
        auto bubble = std::dynamic_pointer_cast<iPadEventDetailBubble>(
            navigation ? navigation->topViewController() : nullptr);
        if (!bubble) {
            throw std::logic_error("no event bubble scene");
        }
        // The event and service options are set before the navigation controller is presented.
        bubble->event = std::move(shown);
        bubble->serviceOptions.countsNetworkActivity = false;
        // Each session the bubble makes is scripted and kept for settle(). The handler logs the
        // URL and returns nextReply as it stands when the request arrives, so changing nextReply
        // between presents changes the next answer.
        bubble->serviceOptions.sessionFactory =
            [this](std::weak_ptr<core::URLSessionDataDelegate> delegate) {
                auto session = std::make_shared<ScriptedURLSession>(std::move(delegate));
                session->setHandler([this](const core::URLRequest& request) {
                    requests.push_back(request.url.absoluteString());
                    return nextReply;
                });
                sessions.push_back(session);
                return session;
            };
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
        auto popover = navigation->popoverPresentationController();
        popover->setSourceView(marker);
        popover->setSourceRect(kAnchor);
        // Presented without animation, so the popover is in place when present() returns.
        detailMap->present(navigation, false);
        return bubble;
    }

    /// Lets the scripted replies and everything they queue run.
    void settle() {
        // Sessions are drained first because replies are delivered on their delegate queues and
        // may queue main-loop work that runUntilIdle then runs.
        for (const auto& session : sessions) {
            session->drain();
        }
        runUntilIdle();
    }

    static std::vector<std::string> toastMessages() {
        std::vector<std::string> messages;
        for (const auto& toast : platform::components::Toast::history()) {
            // A toast without a message counts as an empty string, so list sizes still match.
            messages.push_back(toast.message.value_or(""));
        }
        return messages;
    }

    static ScriptedReply historyReply(int count) {
        nlohmann::json result = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            // Events h0, h1, … step 0.01° north from 42.5 and one day apart in time; a count of 0
            // gives an empty result array.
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
        // resultsCount matches the number of events in result.
        reply["resultsCount"] = count;
        return ScriptedReply::json(reply.dump());
    }

    // The sharing test expects the sheet's popover to carry this rect exactly as given.
    inline static const graphics::Rect kAnchor{-1, 0, 30, 30};
    std::shared_ptr<StubDetailMap> detailMap;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> marker;
    std::vector<std::shared_ptr<ScriptedURLSession>> sessions;
    std::vector<std::string> requests;
    ScriptedReply nextReply = historyReply(0);
};

// The second bubble has no link and no country code: its link button is disabled and its flag has
// neither an image nor a border.
TEST_F(EventBubbleTest, FillsTheHeaderAndButtons) {
    auto event = quake();
    const auto bubble = present(event);
    EXPECT_EQ(held(bubble->distretto).text(), "Norcia (PG)");
    EXPECT_EQ(held(bubble->locality).text(), "Norcia");
    EXPECT_EQ(bubble->localityText, "Norcia");
    EXPECT_TRUE(held(bubble->flag).image()) << "it.png";
    EXPECT_EQ(held(bubble->flag).layer().borderWidth, 0.5);
    EXPECT_TRUE(held(bubble->openExternalLinkBtn).isEnabled());
    EXPECT_EQ(bubble->preferredContentSize(), (graphics::Size{390, 250}));
    ASSERT_EQ(bubble->children().size(), 1u) << "the fact pages";

    auto bare = quake("e2");
    bare->link = std::nullopt;
    bare->geocode_cc = std::nullopt;
    // The first bubble is dismissed so that the detail map can present the next one.
    detailMap->dismiss(false);
    const auto plain = present(bare);
    EXPECT_FALSE(held(plain->openExternalLinkBtn).isEnabled());
    EXPECT_FALSE(held(plain->flag).image());
    EXPECT_EQ(held(plain->flag).layer().borderWidth, 0);
}

TEST_F(EventBubbleTest, HistoryOnlyForEventsOfTheLastThirtyDays) {
    // 29 and 31 days fall on either side of the thirty-day limit, e.g. 29 days gives a timestamp
    // of 1,700,000,000 − 2,505,600 = 1,697,494,400.
    for (const auto& [days, enabled] : {std::pair{29.0, true}, std::pair{31.0, false}}) {
        detailMap->dismiss(false);
        auto event = quake();
        event->timestamp = core::Date{1'700'000'000 - days * kDay};
        EXPECT_EQ(held(present(event)->storicoBtn).isEnabled(), enabled) << days << " days";
    }
}

TEST_F(EventBubbleTest, LocalityLanguageFollowsTheAgency) {
    struct Case {
        const char* agency;
        std::optional<std::string> geocode;
        std::optional<std::string> language;
        bool labelled;
    };
    // A locality of the shape that has a spoken form.
    const std::string spoken = "Norcia (PG), 3 km SW";
    // An INGV event with a geocode is Italian and labelled, an EMSC one English and unlabelled,
    // and with no geocode the locality has neither a language nor a label.
    for (const Case& c : {Case{"ingv", spoken, "it", true}, Case{"emsc", spoken, "en", false},
                          Case{"ingv", std::nullopt, std::nullopt, false}}) {
        detailMap->dismiss(false);
        auto event = quake();
        event->agency = c.agency;
        event->geocode = c.geocode;
        // The place label is checked against the EventCell helpers, so the bubble and the list
        // cells agree for each agency.
        event->distretto = "Norcia (PG), 3 km SW";
        const auto bubble = present(event);
        const auto& near = held(bubble->locality);
        EXPECT_EQ(near.accessibilityLanguage(), c.language) << c.agency;
        EXPECT_EQ(near.accessibilityLabel().has_value(), c.labelled) << c.agency;
        const auto& place = held(bubble->distretto);
        EXPECT_EQ(place.accessibilityLanguage(), EventCell::placeLanguageCode(c.agency));
        EXPECT_EQ(place.accessibilityLabel(), EventCell::formatPlaceName(event->distretto));
    }
}

TEST_F(EventBubbleTest, LocalityFromTheGeocodeTheCacheOrTheGeocoder) {
    const std::filesystem::path basemap = RIRI_SHARED_DATA "/basemap";
    // Without the gazetteer places file the test is skipped rather than failed.
    if (!std::filesystem::exists(basemap / platform::location::Gazetteer::kPlacesFile)) {
        GTEST_SKIP() << "no Natural Earth data";
    }
    platform::location::Gazetteer::setSharedDirectoryForTesting(basemap.string());
    const platform::location::Coordinate milan{45.4642, 9.19};

    // A geocode is the locality; the geocoder is never asked (it would cache its answer).
    auto named = quake("e1");
    named->coordinate = milan;
    named->geocode = "Somewhere";
    const auto withGeocode = present(named);
    runUntilIdle();
    EXPECT_EQ(held(withGeocode->locality).text(), "Somewhere");
    // No cached placemark at Milan shows that the geocoder was not asked.
    EXPECT_FALSE(MyCLGeocoder::cachedPlacemark(milan));
    EXPECT_FALSE(withGeocode->currentPlacemark);

    // Without one, the geocoder names the place and caches it.
    detailMap->dismiss(false);
    auto unnamed = quake("e2");
    unnamed->coordinate = milan;
    unnamed->geocode = std::nullopt;
    const auto geocoded = present(unnamed);
    // Right after presenting, the locality is still empty; the geocoder's answer is applied once
    // the loop runs.
    EXPECT_EQ(held(geocoded->locality).text().value_or(""), "") << "applied on a later turn";
    runUntilIdle();
    const auto cached = MyCLGeocoder::cachedPlacemark(milan);
    ASSERT_TRUE(cached);
    ASSERT_TRUE(geocoded->currentPlacemark);
    EXPECT_EQ(held(geocoded->locality).text(), cached->locality.value_or(""));
    EXPECT_NE(held(geocoded->locality).text(), "");

    // The next bubble there takes the cached placemark, the geocoder having no data now.
    platform::location::Gazetteer::setSharedDirectoryForTesting("/nonexistent");
    detailMap->dismiss(false);
    const auto fromCache = present(unnamed);
    runUntilIdle();
    EXPECT_EQ(held(fromCache->locality).text(), cached->locality.value_or(""));
    EXPECT_EQ(fromCache->currentPlacemark->locality, cached->locality);
}

TEST_F(EventBubbleTest, HistorySummaryInTheUsersUnitsThenTheEventsOnTheMap) {
    nextReply = historyReply(12);
    for (const auto& [units, expected] :
         {std::pair{"metric", "radius 50km"}, std::pair{"imperial", "radius 31mi"}}) {
        // Units are read from the app group's defaults, so they are set before each bubble is
        // made.
        core::UserDefaults::suite(appGroupSuiteName)->set("State.units", std::string(units));
        platform::components::Toast::reset();
        detailMap->calls.clear();
        detailMap->dismiss(false);
        const auto bubble = present(quake());
        const auto navigation = bubble->navigationController();
        // The tap alone disables the button and starts the indicator, before any reply is
        // delivered.
        ASSERT_TRUE(held(bubble->storicoBtn).tap());
        EXPECT_FALSE(held(bubble->storicoBtn).isEnabled());
        EXPECT_TRUE(held(bubble->activityInd).isAnimating());
        settle();
        EXPECT_FALSE(held(bubble->activityInd).isAnimating());
        // The button stays disabled after the reply, so the history can be fetched only once per
        // bubble.
        EXPECT_FALSE(held(bubble->storicoBtn).isEnabled()) << "once per bubble";
        ASSERT_FALSE(toastMessages().empty()) << units;
        EXPECT_EQ(toastMessages().front(), std::string("12 events with magnitude \u2265 3.5, ") +
                                               expected + ", from 25 Jul 2017 to 3 days ago");
        // After a result the bubble deselects the annotation, which closes it, and only then are
        // the events shown on the map.
        EXPECT_EQ(detailMap->calls, std::vector<std::string>{"deselect"});
        EXPECT_FALSE(navigation->presentingViewController()) << "the bubble closed";
        EXPECT_EQ(detailMap->mapView->annotationCount(), 12u);
        const auto region = detailMap->mapView->region();
        EXPECT_NEAR(region.center.latitude, 42.8, 1e-6);
        EXPECT_NEAR(region.center.longitude, 13.1, 1e-6);
        // The region is centred on the event at 42.8, 13.1, with the smaller span about 1.5
        // degrees.
        EXPECT_NEAR(std::min(region.span.latitudeDelta, region.span.longitudeDelta), 1.5, 0.01);
    }
    // One request per pass. The path holds minimum magnitude 3.5, a time range ending at
    // 1,700,000,000 − 259,200 = 1,699,740,800 (three days ago), radius 50 and the event's
    // coordinate.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("/eventsByRadius/3.5/1356994800,1699740800/50/42.8,13.1"),
              std::string::npos)
        << requests[0];
}

TEST_F(EventBubbleTest, ASecondHistoryReplacesTheFirstOnTheMap) {
    nextReply = historyReply(3);
    const auto first = present(quake("e1"));
    held(first->storicoBtn).tap();
    settle();
    // A copy of the first set, taken before the second history replaces it.
    const auto firstMarkers = *iPadEventDetailBubble::historyAnnotations();
    ASSERT_EQ(firstMarkers.size(), 3u);

    nextReply = historyReply(5);
    const auto second = present(quake("e2"));
    held(second->storicoBtn).tap();
    settle();
    const auto shown = detailMap->mapView->annotations();
    EXPECT_EQ(shown.size(), 5u);
    // None of the first markers may remain on the map after the second history.
    for (const auto& old : firstMarkers) {
        EXPECT_EQ(std::count(shown.begin(), shown.end(), old), 0);
    }
}

TEST_F(EventBubbleTest, NoHistoryShowsTheNoEventsToastAndAFailureItsError) {
    core::UserDefaults::suite(appGroupSuiteName)->set("State.units", std::string("metric"));
    nextReply = historyReply(0);
    const auto bubble = present(quake());
    held(bubble->storicoBtn).tap();
    settle();
    EXPECT_EQ(toastMessages(),
              std::vector<std::string>{
                  "No events with magnitude \u2265 3.5, radius 50km, from 2013 to 3 days ago"});
    // An empty result neither closes the bubble nor changes the map.
    EXPECT_TRUE(detailMap->calls.empty()) << "the bubble stays, the map keeps its markers";
    EXPECT_EQ(detailMap->mapView->annotationCount(), 0u);

    platform::components::Toast::reset();
    // A 503 reply fails the request; only the number of toasts is checked, not their text.
    nextReply = ScriptedReply::http(503, "busy");
    detailMap->dismiss(false);
    const auto failing = present(quake("e2"));
    held(failing->storicoBtn).tap();
    settle();
    EXPECT_EQ(toastMessages().size(), 1u);
    EXPECT_FALSE(held(failing->activityInd).isAnimating());
    // After a failure the button stays disabled as well, so a failed fetch is not retried from the
    // same bubble.
    EXPECT_FALSE(held(failing->storicoBtn).isEnabled());
    EXPECT_TRUE(detailMap->calls.empty());
}

TEST_F(EventBubbleTest, SharingClosesTheBubbleAndAnchorsTheSheetOnTheMarker) {
    struct Case {
        const char* what;
        std::optional<std::string> activity;  // none: the user cancels
        bool fails;
        std::vector<std::string> toasts;  // keys of the localized texts
        bool logged;
    };
    // A nullopt activity stands for the user cancelling; only a completed share is logged to
    // analytics.
    for (const Case& c :
         {Case{"cancel", std::nullopt, false, {}, false},
          Case{"mail", std::string(ui::activity_type::mail), false, {"shareCompleted"}, true},
          Case{"failure", std::string(ui::activity_type::mail), true, {"shareFailed"}, false}}) {
        platform::components::Toast::reset();
        platform::components::Analytics::shared().reset();
        detailMap->calls.clear();
        const auto bubble = present(quake());
        auto navigation = bubble->navigationController();
        ASSERT_TRUE(held(bubble->shareBarBtn).tap());

        // Sharing closes the bubble through the detail map before the sheet appears.
        EXPECT_EQ(detailMap->calls, std::vector<std::string>{"deselect"}) << c.what;
        EXPECT_FALSE(navigation->presentingViewController()) << c.what;
        auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(
            detailMap->presentedViewController());
        ASSERT_TRUE(sheet) << c.what;
        auto popover = sheet->popoverPresentationController();
        ASSERT_TRUE(popover);
        EXPECT_EQ(popover->sourceView(), marker);
        // The sheet takes over the bubble's anchor: the same marker view and the same rect.
        EXPECT_EQ(popover->sourceRect(), kAnchor);
        EXPECT_EQ(sheet->activityItems().size(), 2u);

        if (c.fails) {
            sheet->userFail(*c.activity, core::Error{"test", 1, "no network", {}});
        } else {
            sheet->userComplete(c.activity);
        }
        runUntilIdle();
        std::vector<std::string> expected;
        for (const auto& key : c.toasts) {
            // Expected toasts go through the string table, so the check holds in any localization.
            expected.push_back(core::localized(key));
        }
        EXPECT_EQ(toastMessages(), expected) << c.what;
        const auto logged = platform::components::Analytics::shared().events();
        EXPECT_EQ(logged.size(), c.logged ? 1u : 0u) << c.what;
        if (c.logged && !logged.empty()) {
            EXPECT_EQ(logged[0].name, "share");
            EXPECT_EQ(
                logged[0].parameters,
                (std::map<std::string, std::string>{
                    {"content_type", "text"}, {"item_id", "e1"}, {"item_name", "riridodori"}}));
        }
        // Frees the detail map's presentation slot for the next case.
        detailMap->dismiss(false);
    }
}

TEST_F(EventBubbleTest, TheOfficialPageOpensOnTheDetailMapAfterClosing) {
    // Deselect comes before browse: the bubble is closed first, then the page opens on the detail
    // map.
    held(present(quake())->openExternalLinkBtn).tap();
    EXPECT_EQ(detailMap->calls,
              (std::vector<std::string>{"deselect", "browse https://terremoti.ingv.it/event/e1"}));
}

}  // namespace
}  // namespace riri
