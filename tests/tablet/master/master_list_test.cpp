/*
 * Drives the tablet master list over scripted stores and stored settings. It checks how
 * filterEvents narrows the decoded events by magnitude segment, territory and distance while
 * recomputing the today, yesterday and older section offsets. It checks how the data-source
 * control, the search popover choices and a search queued behind a pending load switch stores,
 * headers and the search button. It also checks how row taps, the load-more row, the country
 * picker, quick actions and pending app actions reach the detail map. Each test builds the split
 * view with showSplit, and filterEvents rereads the stored settings on every call.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "app/app_delegate.hpp"
#include "app/app_singleton.hpp"
#include "app/pending_actions.hpp"
#include "lists/list_cells.hpp"
#include "lists/list_defaults.hpp"
#include "model/constants.hpp"
#include "platform/components/date_range_picker.hpp"
#include "platform/core/json_value.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "search/timeline_filter_territory_search_vc.hpp"
#include "tablet/search/ipad_search_popover.hpp"
#include "tests/tablet/master/master_fixture.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;

// 2023-11-14 23:13:20 in Rome; the day began at 1699916400, yesterday at 1699830000.
constexpr double kToday = 1'699'990'000.0;
// By the day boundaries in the comment above, kToday falls in today, kYesterday (90,000 s earlier)
// falls in yesterday and kOlder falls before yesterday began, so each constant lands on a
// different day.
constexpr double kYesterday = 1'699'900'000.0;
constexpr double kOlder = 1'699'000'000.0;

// Collects event IDs in list order; an absent list also yields an empty vector, so this helper
// alone cannot tell absent from empty.
std::vector<std::string> ids(const std::optional<GenericEventListController::EventList>& list) {
    std::vector<std::string> out;
    if (list) {
        for (const auto& event : *list) {
            out.push_back(event->eventID);
        }
    }
    return out;
}

/// Events as the store decodes them from a compact feed.
std::shared_ptr<const GenericEventListController::EventList> decoded(
    const std::vector<FeedEvent>& feed) {
    // Round-trips the feed through JSON and fromDict the way the store does, so any element that
    // fromDict rejects is left out instead of failing the test.
    auto list = std::make_shared<GenericEventListController::EventList>();
    auto json = core::JsonValue::parse(feedJson(feed));
    for (const auto& element : json->elements()) {
        if (auto event = INGVEvent::fromDict(element)) {
            list->push_back(event);
        }
    }
    return list;
}

TEST_F(MasterTest, FilterKeepsTheSegmentAndTerritoryOfTheStoredSettings) {
    showSplit();
    struct Case {
        std::int64_t segment;
        std::optional<std::string> country;
        std::vector<std::string> kept;
    };
    // Magnitudes from 3.94 to 4.95, countries, states and continent tags in one list.
    const std::vector<FeedEvent> events{
        {"m394", kToday, 3.94},
        {"m395", kToday - 1, 3.95},
        {"m494", kToday - 2, 4.94},
        {"m495", kToday - 3, 4.95},
        {"neg", kToday - 4, -0.1},
        {"zero", kToday - 5, 0.0},
        {"usca", kToday - 6, 2.0, "US", R"("st":"CA",)"},
        {"usnv", kToday - 7, 2.0, "US", R"("st":"NV",)"},
        {"us", kToday - 8, 2.0, "US"},
        {"caqc", kToday - 9, 2.0, "CA", R"("st":"QC",)"},
        {"eu", kToday - 10, 2.0, "IT", R"("cnt":"|Europa",)"},
    };
    // Every ID except neg: even segment 0 with no country drops the negative magnitude.
    const std::vector<std::string> all{"m394", "m395", "m494", "m495", "zero",
                                       "usca", "usnv", "us",   "caqc", "eu"};
    // The expected lists fix the segment bounds: 1 drops 3.94 but keeps 3.95, and 2 drops 4.94 but
    // keeps 4.95. US-CA keeps only that state, a bare US keeps every US event, and |Europa matches
    // the cnt tag. Segment 2 with |Europa keeps nothing because eu has magnitude 2.0.
    const Case cases[] = {
        {0, std::nullopt, all},
        {7, "Mondo", all},
        {1, std::nullopt, {"m395", "m494", "m495"}},
        {2, std::nullopt, {"m495"}},
        {0, "US-CA", {"usca"}},
        {0, "US", {"usca", "usnv", "us"}},
        {0, "CA", {"caqc"}},
        {0, "|Europa", {"eu"}},
        {2, "|Europa", {}},
    };
    master_->quakes = decoded(events);
    // Setting both offsets to the list's end puts all eleven events in today's section, so each
    // display offset should equal the number of events kept.
    master_->ieri = master_->past = events.size();
    for (const auto& c : cases) {
        listDefaults()->set("Settings.map.filter", c.segment);
        if (c.country) {
            listDefaults()->set("Settings.map.worldlistcountry", *c.country);
        } else {
            listDefaults()->remove("Settings.map.worldlistcountry");
        }
        // The list's own phone segment never counts on the tablet.
        listDefaults()->set("Settings.map.worldlistfilter", std::int64_t{2});
        master_->filterEvents();
        const std::string label = std::to_string(c.segment) + " " + c.country.value_or("-");
        EXPECT_EQ(ids(master_->quakesFiltered), c.kept) << label;
        EXPECT_EQ(master_->displayIeri, c.kept.size()) << label;
        EXPECT_EQ(master_->displayPast, c.kept.size()) << label;
    }
    listDefaults()->remove("Settings.map.worldlistfilter");
}

TEST_F(MasterTest, FilterOffsetsOfYesterdayAndThePreviousDays) {
    showSplit();
    const std::vector<FeedEvent> events{{"t-big", kToday, 5.0},
                                        {"t-small", kToday - 1, 1.0},
                                        {"y-small", kYesterday, 1.0},
                                        {"o-big", kOlder, 5.0},
                                        {"o-small", kOlder - 1, 1.0}};
    master_->quakes = decoded(events);
    // Events 0 and 1 are today's, event 2 is yesterday's and events 3 and 4 are older.
    master_->ieri = 2;
    master_->past = 3;
    struct Case {
        std::int64_t segment;
        std::vector<std::string> kept;
        std::size_t ieri;
        std::size_t past;
    };
    // Segment 2 keeps only t-big before the old events, so displayIeri is 1; y-small is dropped
    // too, so displayPast is also 1 and both offsets point at o-big.
    const Case cases[] = {
        {0, {"t-big", "t-small", "y-small", "o-big", "o-small"}, 2, 3},
        // No event of yesterday stays: its section is empty.
        {2, {"t-big", "o-big"}, 1, 1},
    };
    for (const auto& c : cases) {
        listDefaults()->set("Settings.map.filter", c.segment);
        master_->filterEvents();
        EXPECT_EQ(ids(master_->quakesFiltered), c.kept) << c.segment;
        EXPECT_EQ(master_->displayIeri, c.ieri) << c.segment;
        EXPECT_EQ(master_->displayPast, c.past) << c.segment;
    }
    // Nothing left.
    listDefaults()->set("Settings.map.worldlistcountry", std::string("JP"));
    master_->filterEvents();
    ASSERT_TRUE(master_->quakesFiltered);
    EXPECT_TRUE(master_->quakesFiltered->empty());
    EXPECT_EQ(master_->displayIeri, 0u);
    EXPECT_EQ(master_->displayPast, 0u);
    // Even with no source list at all, displayPast comes out zero.
    master_->quakes.reset();
    master_->filterEvents();
    EXPECT_EQ(master_->displayPast, 0u) << "no list at all";
}

TEST_F(MasterTest, FilterAroundTheDeviceUsesTheStoredDistance) {
    showSplit();
    // The feed's events lie at 42.1 N, 13.2 E; the device is about 600 km north of them.
    platform::location::Location device;
    // 5.4 degrees of latitude at about 111 km per degree gives the 600 km gap.
    device.coordinate = {47.5, 13.2};
    AppSingleton::shared().setGpsLocation(device);
    master_->quakes = decoded({{"near", kToday}});
    master_->ieri = master_->past = 1;
    // The |current territory selects the filter around the device's position.
    listDefaults()->set("Settings.map.worldlistcountry", std::string("|current"));
    master_->filterEvents();
    EXPECT_TRUE(master_->quakesFiltered->empty()) << "500 km by default";
    // Raising the stored radius to 1000 km takes in the event that lies 600 km away.
    listDefaults()->set("State.timelineFilterDistance", 1000.0);
    master_->filterEvents();
    EXPECT_EQ(ids(master_->quakesFiltered), std::vector<std::string>{"near"});
    AppSingleton::shared().setGpsLocation(std::nullopt);
    master_->filterEvents();
    EXPECT_TRUE(master_->quakesFiltered->empty()) << "no position, nothing near it";
}

TEST_F(MasterTest, NewMagnitudeSegmentOfTheDetailRefilters) {
    // The feed is set before showSplit so that the first load already returns both events.
    feed = {{"small", kToday, 3.0}, {"big", kToday - 1, 5.0}};
    showSplit();
    EXPECT_EQ(ids(master_->quakesFiltered), (std::vector<std::string>{"small", "big"}));
    // No settle follows, so the detail's segment change has to refilter the master list at once.
    ASSERT_TRUE(detail_->magnitudeControl->tapSegment(2));
    EXPECT_EQ(ids(master_->quakesFiltered), std::vector<std::string>{"big"});
}

TEST_F(MasterTest, FirstRunInGreeceShowsGreekEvents) {
    struct Case {
        const char* region;
        std::optional<std::string> code;
        std::optional<std::string> header;
    };
    // Of these regions, only IT stores no territory and no header.
    const Case cases[] = {{"GR", "GR", "Greece"}, {"MX", "MX", "Mexico"}, {"IT", {}, {}}};
    for (const auto& c : cases) {
        // Clearing both keys before each case makes every showSplit start without a stored
        // territory.
        listDefaults()->remove("Settings.map.worldlistcountry");
        listDefaults()->remove("Settings.map.worldlistcountry_long");
        changeSettings([&](auto& settings) { settings.regionCode = c.region; });
        showSplit();
        EXPECT_EQ(listDefaults()->string("Settings.map.worldlistcountry"), c.code) << c.region;
        EXPECT_EQ(master_->sectionHeaderCountryString, c.header) << c.region;
        // Each case rebuilds the split, so the new master must be linked to the new detail, and
        // the split keeps its swipe gesture off.
        EXPECT_EQ(master_->detailViewController.lock(), detail_);
        EXPECT_FALSE(split_->presentsWithGesture());
    }
}

TEST_F(MasterTest, SwitchesToTsunamisAndBackForACatalogueSearch) {
    // Sends any request whose path mentions tsunami a one-bulletin answer, and every other request
    // the earthquake feed.
    reply = [this](const core::URLRequest& request) {
        if (request.url.path().find("tsunami") != std::string::npos) {
            return ScriptedReply::json(tsunamiJson({{"t1", "warning"}}));
        }
        return ScriptedReply::json(feedJson(feed));
    };
    feed = {{"a", kToday}};
    showSplit();
    auto control = master_->dataSourceSegmentedControl;
    ASSERT_TRUE(control);
    EXPECT_EQ(control->numberOfSegments(), 2u);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    // On the earthquake segment, the single left item holds the country filter button.
    ASSERT_EQ(master_->navigationItem().leftBarButtonItems.size(), 1u);
    EXPECT_EQ(master_->navigationItem().leftBarButtonItems[0]->customView(),
              master_->countryFilterBtn);

    // Segment 1 moves the master onto the tsunami store, retitles it and removes the country
    // button from the left item.
    ASSERT_TRUE(control->tapSegment(1));
    settle();
    EXPECT_EQ(master_->eqs(), tsunami_);
    EXPECT_EQ(master_->title(), "Tsunami (NOAA only)");
    ASSERT_EQ(master_->navigationItem().leftBarButtonItems.size(), 1u);
    EXPECT_FALSE(master_->navigationItem().leftBarButtonItems[0]->customView());

    // A bulletin row shows the bulletin on the map.
    ASSERT_FALSE(master_->rows.empty());
    // Tapping the first bulletin row must cache an annotation on the detail for exactly that
    // record.
    ASSERT_TRUE(master_->tableView()->tapRow({0, 0}));
    ASSERT_TRUE(detail_->cachedTsunamiAnnotation);
    EXPECT_EQ(detail_->cachedTsunamiAnnotation->record(), master_->rows[0][0]);

    // A search by date starts from the earthquakes: the store at once, the control next. On
    // its side the tablet shows the list beside the map, where the picker must not hide it.
    window_->turnDevice(ui::DeviceTurn::left);
    iPadSearchPopover popover;
    master_->searchPopover(popover, SearchPopoverChoice::byDate);
    EXPECT_EQ(master_->eqs(), world_);
    EXPECT_EQ(master_->title(), "");
    auto picker = std::dynamic_pointer_cast<platform::components::DateRangePicker>(
        master_->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(detail_->searchFilterBtn->isSelected()) << "selected once the picker opens";
    runUntilIdle();
    // The picker stands over the map, clear of the rows it would hide.
    const auto inWindow = [](const ui::View& view) { return view.convert(view.bounds(), nullptr); };
    const auto pickerFrame = inWindow(*picker->view());
    EXPECT_FALSE(pickerFrame.intersects(inWindow(*master_->view())));
    // An intersection equal to the picker's frame means the picker lies wholly inside the map
    // view.
    EXPECT_EQ(inWindow(*detail_->mapView).intersection(pickerFrame), pickerFrame);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
}

TEST_F(MasterTest, CancelAndMapRegionChoices) {
    feed = {{"a", kToday}};
    showSplit();
    iPadSearchPopover popover;
    // A stored agency search makes a search active, so the cancel below has something to clear.
    world_->setSearch_byAgency(std::string("usgs"));
    detail_->searchFilterBtn->setSelected(true);
    // The count is taken before the cancel so the test can show that the cancel triggers a fresh
    // load.
    const auto before = requestCount();
    master_->searchPopover(popover, SearchPopoverChoice::cancelSearch);
    settle();
    EXPECT_FALSE(master_->searchIsActive());
    EXPECT_FALSE(detail_->searchFilterBtn->isSelected());
    EXPECT_GT(requestCount(), before) << "the latest data reload";

    // Without the map's corners nothing is searched; the button still shows a search.
    detail_->topLeft.reset();
    master_->searchPopover(popover, SearchPopoverChoice::byMapRegion);
    EXPECT_FALSE(world_->search_byMapBounds());
    EXPECT_TRUE(detail_->searchFilterBtn->isSelected());
    // With both corners set, the region search is stored on the world store.
    detail_->topLeft = platform::location::Coordinate{46.0, 6.0};
    detail_->bottomRight = platform::location::Coordinate{36.0, 19.0};
    master_->searchPopover(popover, SearchPopoverChoice::byMapRegion);
    ASSERT_TRUE(world_->search_byMapBounds());
    EXPECT_FLOAT_EQ(world_->search_byMapBounds()->magnitude, 2.0f);
    // Lets the region search's request run before teardown.
    settle();
}

TEST_F(MasterTest, ASearchChosenWhileTheLatestEventsLoadIsShownOnceItsAnswerComes) {
    feed = {{"a", kToday}, {"b", kOlder}};
    showSplit();
    auto table = master_->tableView();
    iPadSearchPopover popover;
    // This first reply answers every request with a search payload so that the Italy search below
    // completes.
    reply = [this](const core::URLRequest&) { return ScriptedReply::json(searchJson(feed)); };
    advance(1);
    master_->searchByTerritoryCode("IT", "Italy");
    settle();
    ASSERT_TRUE(detail_->searchFilterBtn->isSelected());

    const std::vector<FeedEvent> europe = {{"e1", kToday}, {"e2", kOlder}};
    // Each gate holds its own kind of reply until it is opened, which lets the latest-events load
    // and the continent search stay pending separately.
    const auto feedGate = std::make_shared<Gate>();
    const auto searchGate = std::make_shared<Gate>();
    std::atomic<int> europeAsked{0};
    reply = [&](const core::URLRequest& request) {
        const bool search = request.url.path().find("eventsByTerritory") != std::string::npos;
        // Counts only territory searches that name Europa, so the test can prove the continent is
        // asked for exactly once.
        europeAsked += search && request.url.absoluteString().find("Europa") != std::string::npos;
        auto r = ScriptedReply::json(search ? searchJson(europe) : feedJson(feed));
        r.holdUntil = search ? searchGate : feedGate;
        return r;
    };
    // "Cancel last search", then at once a search by continent, while the latest load.
    advance(1);
    master_->searchPopover(popover, SearchPopoverChoice::cancelSearch);
    runUntilIdle();
    // The snapshot is taken after the cancel has started the held feed load.
    const auto fetched = requestCount();
    master_->searchPopover(popover, SearchPopoverChoice::byTerritory);
    EXPECT_TRUE(detail_->searchFilterBtn->isSelected()) << "selected once the picker opens";
    // The continent search is chosen while the feed load is still held, so it must wait rather
    // than add a request.
    master_->searchByTerritoryCode("|Europa", "Europe");
    runUntilIdle();
    EXPECT_EQ(requestCount(), fetched) << "the load under way is never doubled";

    // Releasing the feed load lets it finish and then sends the queued continent search, which its
    // own gate still holds.
    feedGate->open();
    settle();
    EXPECT_EQ(europeAsked.load(), 1) << "the continent asked once the load ended";
    EXPECT_EQ(master_->titleForHeader(*table, 0), "TODAY'S EVENTS");
    EXPECT_FALSE(detail_->searchFilterBtn->isSelected()) << "the latest events are on show";

    advance(1);
    // Once the search is released, its answer is shown: one request in all since the snapshot, a
    // header with the continent's name and a date range, and only the two continent events.
    searchGate->open();
    settle();
    EXPECT_EQ(requestCount(), fetched + 1);
    EXPECT_EQ(master_->titleForHeader(*table, 0), "Europe\u30FB11/14/23 \u279E 11/3/23");
    EXPECT_TRUE(detail_->searchFilterBtn->isSelected());
    EXPECT_EQ(ids(master_->quakesFiltered), (std::vector<std::string>{"e1", "e2"}));
}

TEST_F(MasterTest, RowsMoveTheMapAndTheLastRowLoadsMore) {
    // draft carries a tweetId, which makes it the provisional row that the first tap checks.
    feed = {{"shown", kToday}, {"draft", kToday - 1, 3.0, "IT", R"("tweetId":"123",)"}};
    // Written before showSplit so that the first filtering already uses it.
    listDefaults()->set("State.events.zeromag", false);
    showSplit();
    auto table = master_->tableView();
    ASSERT_EQ(ids(master_->quakesFiltered), (std::vector<std::string>{"shown", "draft"}));

    // Tapping the provisional row still clears the row selection, but it selects nothing on the
    // map.
    ASSERT_TRUE(table->tapRow({0, 1}));
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_TRUE(detail_->mapView->selectedAnnotations().empty()) << "a provisional event";

    ASSERT_TRUE(table->tapRow({0, 0}));
    EXPECT_FALSE(table->indexPathForSelectedRow());
    ASSERT_EQ(detail_->mapView->selectedAnnotations().size(), 1u);
    // The map centres on the feed's events, which lie at 42.1 N.
    EXPECT_NEAR(detail_->mapView->region().center.latitude, 42.1, 1e-6);

    // The load-more row closes the day's section.
    const ui::IndexPath loadMoreRow{0, 2};
    // Index 2 follows the two event rows and carries no event.
    ASSERT_FALSE(master_->event(loadMoreRow));
    ASSERT_FALSE(world_->extendedMode());
    const auto before = requestCount();
    // The tap turns on the store's extended mode and starts the spinner at once; the extra fetch
    // is counted only after settle.
    ASSERT_TRUE(table->tapRow(loadMoreRow));
    auto cell = std::dynamic_pointer_cast<LoadMoreCell>(table->cellForRow(loadMoreRow));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->activity->isAnimating());
    EXPECT_TRUE(world_->extendedMode());
    settle();
    EXPECT_GT(requestCount(), before);
}

TEST_F(MasterTest, WithoutADetailRowsAreOnlyDeselected) {
    feed = {{"shown", kToday}};
    // Passing false puts a plain screen in the detail slot, so the master has no detail to link
    // to.
    showSplit(false);
    EXPECT_FALSE(master_->detailViewController.lock());
    ASSERT_TRUE(master_->tableView()->tapRow({0, 0}));
    EXPECT_FALSE(master_->tableView()->indexPathForSelectedRow());
    iPadSearchPopover popover;
    master_->searchPopover(popover, SearchPopoverChoice::byMapRegion);
    EXPECT_FALSE(world_->search_byMapBounds());
}

TEST_F(MasterTest, CountryButtonOpensTheFilterPickerWithTheStoredSelection) {
    showSplit();
    // The country is stored after showSplit and before the tap, so the picker must read it when it
    // opens.
    listDefaults()->set("Settings.map.worldlistcountry", std::string("GR"));
    master_->countryFilterBtn->sendActions(ui::controlEventTouchUpInside);
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(master_->presentedViewController());
    ASSERT_TRUE(navigation);
    auto picker =
        std::dynamic_pointer_cast<TimelineFilterTerritorySearchVC>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentSelection, "GR");
    // The master list itself acts as the picker's delegate.
    EXPECT_EQ(picker->delegate.lock(),
              std::dynamic_pointer_cast<BaseTerritorySearchDelegate>(master_));
    EXPECT_EQ(navigation->modalPresentationStyle(), ui::ModalPresentationStyle::popover);
}

TEST_F(MasterTest, QuickActionShowsTheCountryTimeline) {
    feed = {{"gr", kToday, 5.0, "GR"}, {"it", kToday - 1, 3.0, "IT"}};
    showSplit();
    // Segment 1 would drop it (magnitude 3.0) on its own, but gr (5.0) must survive both the
    // segment and the country filter.
    listDefaults()->set("Settings.map.filter", std::int64_t{1});
    master_->showQuickActionTimeline(std::string("GR"));
    EXPECT_EQ(listDefaults()->string("Settings.map.worldlistcountry"), "GR");
    EXPECT_EQ(master_->sectionHeaderCountryString, "Greece");
    EXPECT_EQ(ids(master_->quakesFiltered), std::vector<std::string>{"gr"});
    master_->showQuickActionTimeline(std::nullopt);
    EXPECT_EQ(listDefaults()->string("Settings.map.worldlistcountry"), "GR") << "kept";
}

TEST_F(MasterTest, ActivationTakesUpEveryPendingItem) {
    feed = {{"gr", kToday, 5.0, "GR"}, {"it", kToday - 1, 3.0, "IT"}};
    showSplit();
    auto delegate = std::make_shared<AppDelegate>();
    // The shared delegate and PendingActions outlive the test, so both are reset at its end.
    GenericAppDelegate::setSharedForTesting(delegate);
    auto& pending = PendingActions::shared();
    // A narrowed magnitude segment, which applyListSelection should widen back to 0.
    detail_->magnitudeControl->setSelectedSegmentIndex(2);
    pending.setPendingAPNSEvent("usgs.x1");
    pending.setPendingAPNSExternalUrlAction("https://example.org/news");
    // OpenCountryTimeline should store the device's current country as the list's territory.
    delegate->pendingQuickAction = AppDelegate::QuickActionId::OpenCountryTimeline;

    detail_->applyListSelection();
    // The event opens at the next load end, with every magnitude shown...
    EXPECT_EQ(detail_->magnitudeControl->selectedSegmentIndex(), 0);
    EXPECT_EQ(pending.pendingAPNSEvent(), "usgs.x1");
    // ...and the page and the quick action are taken up and cleared at once.
    EXPECT_TRUE(detail_->presentedViewController());
    EXPECT_FALSE(pending.pendingAPNSExternalUrlAction());
    EXPECT_FALSE(delegate->pendingQuickAction);
    EXPECT_EQ(listDefaults()->string("Settings.map.worldlistcountry"),
              AppSingleton::shared().currentCountryCode());

    // Other quick actions are cleared in the same way.
    for (auto action :
         {AppDelegate::QuickActionId::OpenMap, AppDelegate::QuickActionId::NotReallyAQuickAction}) {
        delegate->pendingQuickAction = action;
        detail_->applyListSelection();
        EXPECT_FALSE(delegate->pendingQuickAction) << AppDelegate::rawValue(action);
    }
    pending.resetForTesting();
    GenericAppDelegate::setSharedForTesting(nullptr);
}

}  // namespace
}  // namespace riri::testing
