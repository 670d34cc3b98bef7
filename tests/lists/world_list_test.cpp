// The phone world list: its filters, bar, progress, load-more, pushed events, first-run
// country, review prompt and title picture.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/app_singleton.hpp"
#include "lists/iphone_world_list_controller.hpp"
#include "lists/list_defaults.hpp"
#include "lists/list_filter_picker.hpp"
#include "lists/list_scenes.hpp"
#include "lists/localized_title.hpp"
#include "lists/review_request.hpp"
#include "lists/territory_picker_target.hpp"
#include "lists/world_list_filter.hpp"
#include "model/constants.hpp"
#include "platform/components/navigation_progress_bar.hpp"
#include "platform/components/remote_config.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/location/geodesy.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/storyboard.hpp"
#include "search/quake_action_controller.hpp"
#include "tests/lists/fixture/list_clock.hpp"
#include "tests/lists/fixture/list_fixture.hpp"
#include "tools/backend-sim/backend_replies.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;
using platform::location::Coordinate;

/// Records made field by field.
struct EmptyEvent : INGVEvent {
    // Only the default constructor is needed; `makeEvent` then sets the fields one by one.
    EmptyEvent() = default;
};

// Country, state and continent are written only when given, so an absent one keeps the event's
// default value; the place defaults to 0,0.
std::shared_ptr<const INGVEvent> makeEvent(float magnitude, std::optional<std::string> country = {},
                                           std::optional<std::string> state = {},
                                           std::optional<std::string> continent = {},
                                           Coordinate where = {0, 0}) {
    auto event = std::make_shared<EmptyEvent>();
    event->magnitude = magnitude;
    if (country) {
        event->geocode_cc = *country;
    }
    if (state) {
        event->state = *state;
    }
    if (continent) {
        event->cnt = *continent;
    }
    event->coordinate = where;
    return event;
}

TEST(WorldListFilterTest, MagnitudeAndTerritoryTests) {
    const Coordinate rome{41.9, 12.5};
    platform::location::Location device;
    device.coordinate = rome;
    // 4.4 and 4.6 degrees of latitude north of the device: about 489 and 511 km.
    const Coordinate near{rome.latitude + 4.4, rome.longitude};
    const Coordinate far{rome.latitude + 4.6, rome.longitude};
    const Coordinate veryFar{rome.latitude + 9.2, rome.longitude};
    struct Case {
        const char* name;
        std::int64_t segment;
        std::optional<std::string> country;
        bool withDevice;
        double distanceKm;
        std::shared_ptr<const INGVEvent> event;
        bool passes;
    };
    // A `distanceKm` of 0 leaves the filter's own radius in place, which is how the "500 km by
    // default" cases run.
    const Case cases[] = {
        {"segment 1 keeps 3.95", 1, {}, false, 0, makeEvent(3.95f), true},
        {"segment 1 drops 3.94", 1, {}, false, 0, makeEvent(3.94f), false},
        {"segment 2 keeps 4.95", 2, {}, false, 0, makeEvent(4.95f), true},
        {"segment 2 drops 4.94", 2, {}, false, 0, makeEvent(4.94f), false},
        {"segment 0 keeps 0", 0, {}, false, 0, makeEvent(0), true},
        {"unknown segment keeps 0", 5, {}, false, 0, makeEvent(0), true},
        {"|current without device", 0, "|current", false, 0, makeEvent(3, {}, {}, {}, rome), false},
        {"|current 500 km by default", 0, "|current", true, 0, makeEvent(3, {}, {}, {}, near),
         true},
        {"|current beyond 500 km", 0, "|current", true, 0, makeEvent(3, {}, {}, {}, far), false},
        {"|current 1000 km", 0, "|current", true, 1000, makeEvent(3, {}, {}, {}, far), true},
        {"|current beyond 1000 km", 0, "|current", true, 1000, makeEvent(3, {}, {}, {}, veryFar),
         false},
        {"US-CA keeps Californian", 0, "US-CA", false, 0, makeEvent(3, "US", "CA"), true},
        {"US-CA drops no state", 0, "US-CA", false, 0, makeEvent(3, "US"), false},
        {"US-CA drops Canada's CA", 0, "US-CA", false, 0, makeEvent(3, "CA", "CA"), false},
        {"three letters are a code", 0, "USA", false, 0, makeEvent(3, "US"), false},
        {"US keeps any state", 0, "US", false, 0, makeEvent(3, "US", "NV"), true},
        {"|Europa keeps Europe", 0, "|Europa", false, 0, makeEvent(3, {}, {}, "|Europa"), true},
        {"|Europa drops no continent", 0, "|Europa", false, 0, makeEvent(3, "IT"), false},
        {"Mondo keeps all", 0, "Mondo", false, 0, makeEvent(3), true},
        {"both tests", 1, "IT", false, 0, makeEvent(3.0f, "IT"), false},
    };
    // A new filter is built for each case, so no segment, territory, device or radius carries over
    // from the previous one.
    for (const auto& c : cases) {
        WorldListFilter filter;
        filter.segment = c.segment;
        filter.territory = TerritoryFilter::parse(c.country);
        if (c.withDevice) {
            filter.device = device;
        }
        if (c.distanceKm != 0) {
            filter.radiusMeters = c.distanceKm * 1000.0;
        }
        EXPECT_EQ(filter.passes(*c.event), c.passes) << c.name;
    }
}

TEST(WorldListFilterTest, SectionPositionsCountTheRetainedEvents) {
    // Two today, three yesterday, two older; segment 1 keeps the strong ones.
    const WorldListFilter::EventList quakes{makeEvent(4), makeEvent(2), makeEvent(2), makeEvent(2),
                                            makeEvent(5), makeEvent(4), makeEvent(1)};
    WorldListFilter filter;
    filter.segment = 1;
    // Segment 1 keeps magnitudes of at least 3.95: indices 0, 4 and 5, that is 3 events. One of
    // them lies before index 2 (`displayIeri` = 1), and two lie before index 5 (`displayPast` =
    // 2).
    auto result = filter.apply(&quakes, 2, 5);
    EXPECT_EQ(result.quakesFiltered.size(), 3u);
    EXPECT_EQ(result.displayIeri, 1u);
    EXPECT_EQ(result.displayPast, 2u);

    // No yesterday event retained: the two positions meet.
    filter.segment = 2;
    // Segment 2 keeps only the 5 at index 4; nothing retained lies before 2 or before 4, so both
    // positions are 0.
    result = filter.apply(&quakes, 2, 4);
    EXPECT_EQ(result.displayIeri, 0u);
    EXPECT_EQ(result.displayPast, 0u);
    EXPECT_EQ(result.quakesFiltered.size(), 1u);

    filter.segment = 0;
    // None of the test events has a country, so a "JP" territory filter drops every one of them.
    filter.territory = TerritoryFilter::parse(std::string("JP"));
    result = filter.apply(&quakes, 2, 5);
    EXPECT_TRUE(result.quakesFiltered.empty());
    EXPECT_EQ(result.displayIeri + result.displayPast, 0u);
    // A null list gives an empty result instead of failing.
    EXPECT_TRUE(filter.apply(nullptr, 2, 5).quakesFiltered.empty());
}

TEST(LocalizedTitleTest, PicturesByPreferredLanguage) {
    // The shown cases follow the first preferred language only: {"de-DE", "fr"} gives no picture,
    // although {"fr"} alone does.
    EXPECT_EQ(localizedTitleImageName({"zh-Hant-TW"}), "riridodori-title-zh-ios11");
    EXPECT_EQ(localizedTitleImageName({"el-GR", "en"}), "riridodori-title-el-ios11");
    EXPECT_EQ(localizedTitleImageName({"fr"}), "riridodori-title-fr-ios11");
    EXPECT_EQ(localizedTitleImageName({"de-DE", "fr"}), std::nullopt);
    EXPECT_EQ(localizedTitleImageName({}), std::nullopt);
}

using testing::kToday;

/// The world list bound to the test's scripted store instead of the world store.
class TestWorldList : public iPhoneWorldListController {
  public:
    // `initialStore` reads this static, so it must be set before `create` builds the list;
    // `TearDown` clears it so no store leaks into the next test.
    static inline std::shared_ptr<RiridodoriSingleton> nextStore;

  protected:
    // This override is what binds the list to the test's scripted store.
    std::shared_ptr<RiridodoriSingleton> initialStore() const override { return nextStore; }
};

class WorldListTest : public ListTest {
  protected:
    void TearDown() override {
        TestWorldList::nextStore.reset();
        // The screen override from `SegmentsFilterAndAreStored` is undone here so that later tests
        // see the normal screen.
        platform::graphics::Screen::overrideMain(std::nullopt);
        ListTest::TearDown();
    }

    std::shared_ptr<TestWorldList> showWorldList() {
        // Every call makes a new store and a new window, so tests that loop start each round from
        // scratch.
        store_ = makeStore();
        TestWorldList::nextStore = store_;
        auto list = GenericEventListController::create<TestWorldList>();
        window_ = showWindow(ui::NavigationController::create(list));
        settle();
        return list;
    }

    std::shared_ptr<RiridodoriSingleton> store_;
};

TEST_F(WorldListTest, SegmentsFilterAndAreStored) {
    feed = {{"weak", kToday, 3.0}, {"strong", kToday - 60, 4.5}, {"big", kToday - 120, 5.5}};
    auto list = showWorldList();
    ASSERT_TRUE(list->segmentedControl);
    EXPECT_EQ(list->segmentedControl->numberOfSegments(), 3u);
    // With segment 0 all three events pass.
    EXPECT_EQ(list->quakesFiltered->size(), 3u);

    // Segment 2 keeps only 5.5 ("big"), since 4.5 is under 4.95; the choice is also saved in the
    // defaults.
    list->segmentedControl->tapSegment(2);
    runUntilIdle();
    EXPECT_EQ(listDefaults()->integer("Settings.map.worldlistfilter"), 2);
    ASSERT_EQ(list->quakesFiltered->size(), 1u);
    EXPECT_EQ(list->quakesFiltered->front()->eventID, "big");

    // A 4-inch screen has no room for the "5" segment.
    platform::graphics::Screen small = platform::graphics::Screen::main();
    small.bounds = platform::graphics::Rect(0, 0, 320, 568);
    platform::graphics::Screen::overrideMain(small);
    // Overriding the screen does not touch the existing control; only `setupSegmentedControl`
    // rebuilds it, this time with two segments.
    EXPECT_EQ(list->segmentedControl->numberOfSegments(), 3u);
    list->setupSegmentedControl();
    EXPECT_EQ(list->segmentedControl->numberOfSegments(), 2u);
}

TEST_F(WorldListTest, FirstRunCountryDefault) {
    struct Case {
        const char* region;
        std::optional<std::string> stored;
        std::optional<std::string> code;
        std::optional<std::string> header;
    };
    // With nothing stored, GR and MX are written along with a header name, while IT writes
    // nothing; a stored "JP" stays whatever the region, and no header is set.
    const Case cases[] = {
        {"GR", {}, "GR", "Greece"},
        {"MX", {}, "MX", "Mexico"},
        {"IT", {}, {}, {}},
        {"GR", "JP", "JP", {}},
    };
    for (const auto& c : cases) {
        // Both keys are cleared before every case and again at the end, so each case and every
        // later test start with no country stored.
        listDefaults()->remove("Settings.map.worldlistcountry");
        listDefaults()->remove("Settings.map.worldlistcountry_long");
        if (c.stored) {
            listDefaults()->set("Settings.map.worldlistcountry", *c.stored);
        }
        changeSettings([&](auto& settings) { settings.regionCode = c.region; });
        auto list = showWorldList();
        EXPECT_EQ(listDefaults()->string("Settings.map.worldlistcountry"), c.code) << c.region;
        EXPECT_EQ(list->sectionHeaderCountryString, c.header) << c.region;
    }
    listDefaults()->remove("Settings.map.worldlistcountry");
    listDefaults()->remove("Settings.map.worldlistcountry_long");
}

TEST_F(WorldListTest, StoredFilterSettings) {
    auto defaults = listDefaults();
    defaults->set("Settings.map.worldlistfilter", std::int64_t{2});
    defaults->set("Settings.map.worldlistcountry", std::string("US-CA"));
    auto filter = WorldListFilter::fromDefaults(*defaults, std::nullopt);
    EXPECT_EQ(filter.segment, 2);
    EXPECT_EQ(filter.territory.kind, TerritoryFilter::Kind::state);
    // With no distance stored the radius is 500 km, given in metres.
    EXPECT_EQ(filter.radiusMeters, 500'000.0) << "absent distance";
    defaults->set("State.timelineFilterDistance", 0.0);
    // A stored distance of 0 also falls back to 500 km.
    EXPECT_EQ(WorldListFilter::fromDefaults(*defaults, std::nullopt).radiusMeters, 500'000.0);
    defaults->set("State.timelineFilterDistance", 1000.0);
    // The stored distance is in kilometres: 1000 becomes 1,000,000 metres.
    EXPECT_EQ(WorldListFilter::fromDefaults(*defaults, std::nullopt).radiusMeters, 1'000'000.0);
    for (const char* key : {"Settings.map.worldlistfilter", "Settings.map.worldlistcountry",
                            "State.timelineFilterDistance"}) {
        defaults->remove(key);
    }
}

TEST_F(WorldListTest, QuickActionCountryFallsBackToUS) {
    // An "en" locale with no region leaves the settings without any country.
    changeSettings([](auto& settings) {
        settings.localeIdentifier = "en";
        settings.regionCode.reset();
    });
    appGroup()->remove("State.gps.cc");
    // With neither a region nor a stored GPS country, the code falls back to "US".
    EXPECT_EQ(iPhoneWorldListController::deviceCountryCode(), "US");
    appGroup()->set("State.gps.cc", std::string("IT"));
    // A country stored in the app group takes over from the fallback.
    EXPECT_EQ(iPhoneWorldListController::deviceCountryCode(), "IT");
}

TEST_F(WorldListTest, ProgressBarFollowsTheStoresDownloads) {
    feed = {{"a", kToday}};
    auto list = showWorldList();
    auto navigation = list->navigationController();
    ASSERT_TRUE(navigation);
    auto bar = platform::components::NavigationProgressBar::of(*navigation);
    auto& center = core::NotificationCenter::defaultCenter();

    // The start notification carries the store as its object.
    center.post(LOADSTART_NOTIFICATION, store_);
    runUntilIdle();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->progress(), 0.0);
    center.post(LOADPROGRESS_NOTIFICATION, 0.25f);
    runUntilIdle();
    EXPECT_EQ(bar->progress(), 0.25);
    // An object that is not a number leaves the progress at 0.25.
    center.post(LOADPROGRESS_NOTIFICATION, std::string("not a number"));
    runUntilIdle();
    EXPECT_EQ(bar->progress(), 0.25);
    center.post(LOADEND_NOTIFICATION);
    runUntilIdle();
    EXPECT_TRUE(bar->isFinished());
    // At the end of a download the world bar is both finished and hidden.
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(WorldListTest, ARefreshStartedElsewhereReachesTheList) {
    feed = {{"a", kToday}};
    auto list = showWorldList();
    ASSERT_EQ(list->quakesFiltered->size(), 1u);
    // The feed is changed and the clock moved on before a refresh that the list itself did not
    // start.
    feed = {{"b", kToday + 10}, {"a", kToday}};
    clock().advance(5);
    store_->refresh({});
    settle();
    ASSERT_EQ(list->quakesFiltered->size(), 2u);
    // After settling the list holds both events, with the newer "b" first.
    EXPECT_EQ(list->quakesFiltered->front()->eventID, "b");
}

TEST_F(WorldListTest, LoadMoreAtTheBottomEdgeOnly) {
    listDefaults()->set("State.events.zeromag", false);
    feed = {{"a", kToday}};
    // The store is built by hand rather than through `showWorldList`, so that extended mode can be
    // set before the list first loads.
    store_ = makeStore();
    store_->setExtendedMode(true);  // the short list would extend itself at once
    TestWorldList::nextStore = store_;
    auto list = GenericEventListController::create<TestWorldList>();
    window_ = showWindow(ui::NavigationController::create(list));
    settle();
    // Extended mode is switched off again so that turning it on can be seen as the sign of a
    // load-more.
    store_->setExtendedMode(false);
    auto table = list->tableView();
    // Shorter than the table: h <= 0, no load.
    list->scrollViewDidScroll(*table);
    EXPECT_FALSE(store_->extendedMode());

    // The content is 200 points taller than the table, so scrolling can reach at most an offset of
    // 200.
    table->setContentSize({table->frame().width(), table->frame().height() + 200});
    table->setContentOffset({0, 199});
    // At 199 the bottom edge is one point short, so nothing loads; at 200 the edge is reached and
    // extended mode turns on.
    list->scrollViewDidScroll(*table);
    EXPECT_FALSE(store_->extendedMode());
    table->setContentOffset({0, 200});
    list->scrollViewDidScroll(*table);
    EXPECT_TRUE(store_->extendedMode());
    // Settling lets the load that was started finish inside this test.
    settle();
}

TEST_F(WorldListTest, PushedEventInTheListOpensWithoutRequest) {
    feed = {{"a", kToday}, {"b", kToday - 60}};
    auto list = showWorldList();
    const auto before = requestCount();
    // The pushed id is set before the reload that the list handles.
    PendingActions::shared().setPendingAPNSEvent("b");
    list->eventsDidReload();
    settle();
    ASSERT_TRUE(openedDetail);
    // "b" is already in the list, so the detail opens with no request, allows history, keeps
    // pull-down, and gets the list's events.
    EXPECT_EQ(openedDetail->event->eventID, "b");
    EXPECT_TRUE(openedDetail->historyAllowed);
    EXPECT_FALSE(openedDetail->disablePullDown);
    EXPECT_EQ(openedDetail->events, list->quakes);
    EXPECT_EQ(requestCount(), before);
    // The pending id is cleared once it has been handled, and the detail is pushed as the second
    // controller on the stack.
    EXPECT_FALSE(PendingActions::shared().pendingAPNSEvent());
    EXPECT_EQ(list->navigationController()->viewControllers().size(), 2u);
}

TEST_F(WorldListTest, PushedEventNotInTheListIsAskedOnce) {
    feed = {{"a", kToday}};
    // Event requests are answered with `eventReply`, and their paths are recorded in `eventPaths`.
    answerEventRequests();
    auto list = showWorldList();

    nlohmann::json envelope = sim::okEnvelope();
    envelope["result"] = sim::nestedEvent({{"e_id", "usgs.x1"},
                                           {"agency", "usgs"},
                                           {"p", "Far away"},
                                           {"lat", 10.0},
                                           {"lon", 20.0},
                                           {"ma", 4.2},
                                           {"ot_epoch", kToday - 5000}});
    eventReply = envelope.dump();
    PendingActions::shared().setPendingAPNSEvent("usgs.x1");
    list->eventsDidReload();
    settle();
    // An id not in the list costs exactly one request, for its own path.
    ASSERT_EQ(eventPaths.size(), 1u);
    EXPECT_TRUE(eventPaths.front().ends_with("/event/usgs.x1")) << eventPaths.front();
    ASSERT_TRUE(openedDetail);
    EXPECT_EQ(openedDetail->event->eventID, "usgs.x1");
    EXPECT_FALSE(PendingActions::shared().pendingAPNSEvent());

    // A reply without the event clears the id silently; an id that is no id is not sent.
    openedDetail.reset();
    // A "no data" reply still counts as a request, but it opens nothing and clears the id.
    eventReply = sim::errorEnvelope(sim::BackendCode::noData, "no data").dump();
    PendingActions::shared().setPendingAPNSEvent("usgs.gone");
    list->eventsDidReload();
    settle();
    EXPECT_EQ(eventPaths.size(), 2u);
    EXPECT_FALSE(openedDetail);
    EXPECT_FALSE(PendingActions::shared().pendingAPNSEvent());

    // This id is not sent: the request count stays at 2, and the id is still cleared.
    PendingActions::shared().setPendingAPNSEvent("../u/unregister");
    list->eventsDidReload();
    settle();
    EXPECT_EQ(eventPaths.size(), 2u);
    EXPECT_FALSE(PendingActions::shared().pendingAPNSEvent());
}

TEST_F(WorldListTest, ReviewPromptOnEvenRunsFromTwentyTwo) {
    auto& config = platform::components::RemoteConfig::shared();
    struct Case {
        bool enabled;
        std::optional<std::int64_t> runs;
        bool asks;
    };
    // Only 22 asks: 20 is even but below the bound, 21 and 23 are odd, an absent count never asks,
    // and a disabled config never asks.
    const Case cases[] = {{true, 20, false}, {true, 21, false}, {true, 22, true},
                          {true, 23, false}, {true, {}, false}, {false, 22, false}};
    for (const auto& c : cases) {
        config.setDefaults({{kReviewPromptConfigKey, core::PlistValue(c.enabled)}});
        auto& keychain = AppSingleton::shared().customKeychainWrapperInstance;
        if (c.runs) {
            keychain.set("totalRunCount", *c.runs);
        } else {
            keychain.remove("totalRunCount");
        }
        // Side effects are cleared on each round so that the count covers only this case.
        ui::SideEffects::shared().clear();
        requestReviewIfDue();
        runUntilIdle();
        // Nothing is asked before the delay has passed on the main queue.
        EXPECT_EQ(ui::SideEffects::shared().count("requestReview"), 0u);
        platform::core::MainQueue::shared().advance(kReviewPromptDelay);
        EXPECT_EQ(ui::SideEffects::shared().count("requestReview"), c.asks ? 1u : 0u)
            << c.runs.value_or(-1);
    }
    // The remote config is reset so that later tests see its defaults.
    config.reset();
}

}  // namespace
}  // namespace riri::testing

namespace riri::testing {
namespace {

TEST_F(WorldListTest, TheApplicationsScenesOpenTheFilterPickerAndTheSearchMenu) {
    feed = {{"a", kToday}};
    registerListScenes();
    auto list = showWorldList();
    // The stored country is set after the list is shown and before the picker opens, and the
    // picker starts from that value.
    listDefaults()->set("Settings.map.worldlistcountry", std::string("|Asia"));
    list->countryFilterBtn->tap();
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(list->presentedViewController());
    ASSERT_TRUE(navigation);
    auto picker = std::dynamic_pointer_cast<ListFilterPicker>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentSelection, "|Asia");
    // Row {2, 2} of the picker stores "|Europa" in place of "|Asia".
    picker->tableView->tapRow({2, 2});
    settle();
    EXPECT_EQ(listDefaults()->string("Settings.map.worldlistcountry"), "|Europa");
    // On the phone the picker is dismissed once a choice is made.
    EXPECT_FALSE(list->presentedViewController()) << "the phone list closes the picker";

    list->searchFilterBtn->tap();
    EXPECT_TRUE(std::dynamic_pointer_cast<QuakeActionController>(list->presentedViewController()));
    // The search menu is dismissed and the stored country removed, so later tests start without
    // either.
    list->dismiss(false);
    listDefaults()->remove("Settings.map.worldlistcountry");
}

}  // namespace
}  // namespace riri::testing
