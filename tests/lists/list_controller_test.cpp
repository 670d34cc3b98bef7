/*
 * Drives the generic event list controller against a scripted network. Each test sets the
 * fixture's feed or reply, builds a store and shows a list on it. It then moves the test clock
 * with advance and lets queued work run with runUntilIdle or settle, before counting requests and
 * reading sections, header titles, cells, toasts and banners. Gates hold a reply back, so a fetch
 * stays under way while pulls, searches and loads arrive. Loaded data counts as fresh for 60 s on
 * that clock, so many steps advance 61 s before a load that is not forced. The second namespace
 * block reuses the list fixture with place search added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "lists/event_cell.hpp"
#include "lists/list_cells.hpp"
#include "lists/list_defaults.hpp"
#include "model/event_time_texts.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/core/error.hpp"
#include "platform/core/string_table.hpp"
#include "platform/intents/interaction.hpp"
#include "tests/lists/fixture/list_clock.hpp"
#include "tests/lists/fixture/list_fixture.hpp"
#include "tests/support/place_search_fixture.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;
using platform::ui::IndexPath;
using testing::FeedEvent;
using testing::ScriptedReply;

using testing::kOlder;
using testing::kToday;
using testing::kYesterday;

// Asks the controller, as the table's data source, for each section's row count, so a whole layout
// compares in one expectation.
std::vector<std::size_t> rowsPerSection(GenericEventListController& list) {
    auto table = list.tableView();
    std::vector<std::size_t> rows;
    for (std::size_t s = 0; s < list.numberOfSections(*table); ++s) {
        rows.push_back(list.numberOfRows(*table, s));
    }
    return rows;
}

// Lists every toast shown since the last reset, with a toast without a message recorded as "".
std::vector<std::string> toastTexts() {
    std::vector<std::string> texts;
    for (const auto& record : platform::components::Toast::history()) {
        texts.push_back(record.message.value_or(""));
    }
    return texts;
}

class ListControllerTest : public testing::ListTest {};

// 60.0 s is still fresh and 60.1 s is stale. A nonzero app badge or a forced load fetches even at
// 10 s.
TEST_F(ListControllerTest, FreshnessDecidesBetweenReuseAndFetch) {
    struct Case {
        const char* name;
        double age;
        long badge;
        bool force;
        bool fetches;
    };
    const Case cases[] = {
        {"59 s", 59, 0, false, false},    {"60.0 s is still fresh", 60, 0, false, false},
        {"60.1 s", 60.1, 0, false, true}, {"badge", 10, 1, false, true},
        {"forced", 10, 0, true, true},
    };
    for (const auto& c : cases) {
        feed = {{"a", kToday}};
        auto store = makeStore();
        auto list = showList(store);
        ASSERT_EQ(requestCount(), 1u);
        advance(c.age);
        ui::Application::shared().setApplicationIconBadgeNumber(c.badge);
        list->loadEvents(c.force);
        settle();
        EXPECT_EQ(requestCount(), c.fetches ? 2u : 1u) << c.name;
        // The badge and recorded sessions are cleared, so the next case again starts from the
        // single request its own showList makes, as its ASSERT expects.
        ui::Application::shared().setApplicationIconBadgeNumber(0);
        sessions_.clear();
    }
}

// A tsunami list does not fetch for the badge, so the count stays at the one request showList
// made.
TEST_F(ListControllerTest, TsunamiListsIgnoreTheBadge) {
    reply = [](const core::URLRequest&) {
        return ScriptedReply::json(testing::tsunamiJson({{"t1", "warning"}}));
    };
    auto list = showList(makeStore(true));
    ui::Application::shared().setApplicationIconBadgeNumber(1);
    list->loadTsunamis(false);
    settle();
    EXPECT_EQ(requestCount(), 1u);
}

// Two loads issued before the held reply returns share one request. The gate is opened at the end
// so no reply stays held past the test.
TEST_F(ListControllerTest, ARunningFetchIsNeverDoubled) {
    auto gate = std::make_shared<testing::Gate>();
    reply = [&](const core::URLRequest&) {
        auto r = ScriptedReply::json(testing::feedJson(feed));
        r.holdUntil = gate;
        return r;
    };
    auto store = makeStore();
    auto list = GenericEventListController::create<testing::AllEventsList>();
    list->setEqs(store);
    list->loadEvents(false);
    list->loadEvents(false);
    runUntilIdle();
    EXPECT_EQ(requestCount(), 1u);
    gate->open();
    settle();
}

// The other fetch is started on the store itself once 61 s have made the data stale. The pull then
// joins it instead of sending its own request, and the spinner stops only when that held reply
// comes back.
TEST_F(ListControllerTest, APullThatFindsAFetchUnderWayEndsWithThatFetch) {
    auto store = makeStore();
    auto list = showList(store);
    ASSERT_EQ(requestCount(), 1u);
    // Another screen's fetch is under way when the person pulls.
    auto gate = std::make_shared<testing::Gate>();
    reply = [&](const core::URLRequest&) {
        auto r = ScriptedReply::json(testing::feedJson(feed));
        r.holdUntil = gate;
        return r;
    };
    advance(61);
    store->refresh([](std::optional<ServiceError>) {});
    auto control = list->tableView()->refreshControl();
    ASSERT_TRUE(control->userPull());
    runUntilIdle();
    EXPECT_EQ(requestCount(), 2u) << "the fetch under way answers the pull";
    EXPECT_TRUE(control->isRefreshing());
    gate->open();
    settle();
    EXPECT_FALSE(control->isRefreshing()) << "its end ends the spinner";
}

// With a territory search set on a tsunami store, the pull sends nothing and the spinner stops
// without waiting.
TEST_F(ListControllerTest, APullThatLoadsNothingEndsAtOnce) {
    reply = [](const core::URLRequest&) {
        return ScriptedReply::json(testing::tsunamiJson({{"t1", "warning"}}));
    };
    auto store = makeStore(true);
    auto list = showList(store);
    const auto before = requestCount();
    // A tsunami list with a search set is not fetched by a pull.
    store->setSearch_byTerritoryCode("JP");
    advance(61);
    auto control = list->tableView()->refreshControl();
    ASSERT_TRUE(control->userPull());
    settle();
    EXPECT_EQ(requestCount(), before);
    EXPECT_FALSE(control->isRefreshing());
}

// Each case holds the running fetch and the search on separate gates. The search waits until the
// fetch ends and is sent exactly once. The rows and header keep describing the latest events until
// the search answer arrives. A search cleared before the fetch ends is never sent.
TEST_F(ListControllerTest, ASearchChosenDuringAFetchIsAskedOnceThatFetchEnds) {
    struct Case {
        const char* name;
        bool ownFetch;   // the list's "cancel last search"; else another screen's fetch
        bool takenBack;  // the search is cleared again before the fetch ends
    };
    const Case cases[] = {
        {"cancel, then at once a search", true, false},
        {"a search during another screen's fetch", false, false},
        {"a search chosen and taken back", true, true},
    };
    const std::vector<FeedEvent> italy = {{"i1", kToday}, {"i2", kOlder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feed = {{"a", kToday}, {"b", kOlder}};
        reply = [this](const core::URLRequest&) {
            return ScriptedReply::json(testing::feedJson(feed));
        };
        auto store = makeStore();
        auto list = showList(store);
        auto table = list->tableView();
        const auto feedGate = std::make_shared<testing::Gate>();
        const auto searchGate = std::make_shared<testing::Gate>();
        std::atomic<std::size_t> searches{0};
        // Requests whose path names eventsByTerritory are counted as searches and held on the
        // search gate; all others wait on the feed gate.
        reply = [&](const core::URLRequest& request) {
            const bool search = request.url.path().find("eventsByTerritory") != std::string::npos;
            searches += search ? 1 : 0;
            auto r =
                ScriptedReply::json(search ? testing::searchJson(italy) : testing::feedJson(feed));
            r.holdUntil = search ? searchGate : feedGate;
            return r;
        };
        advance(61);
        if (c.ownFetch) {
            list->searchByDate();  // no range: the latest events, forced
        } else {
            store->refresh([](std::optional<ServiceError>) {});
        }
        runUntilIdle();
        const auto fetched = requestCount();

        list->searchByTerritoryCode("IT", "Italy");
        list->loadEvents(true);
        if (c.takenBack) {
            list->clearSearch();
        }
        runUntilIdle();
        EXPECT_EQ(requestCount(), fetched) << "the fetch under way is never doubled";
        EXPECT_EQ(list->titleForHeader(*table, 0), "TODAY'S EVENTS");

        feedGate->open();
        settle();
        EXPECT_EQ(searches.load(), c.takenBack ? 0u : 1u) << "asked once the fetch ended";
        // Until its answer comes, the rows are the latest events and say so.
        EXPECT_EQ(list->titleForHeader(*table, 0), "TODAY'S EVENTS");
        EXPECT_FALSE(list->searchFilterBtn->isSelected());
        EXPECT_EQ(list->reloading, !c.takenBack) << "the spinner shows while the search runs";

        advance(1);
        searchGate->open();
        settle();
        // Over the whole case, only the search adds a request, and only when it was not taken
        // back.
        EXPECT_EQ(requestCount(), fetched + (c.takenBack ? 0u : 1u)) << "one request, not two";
        EXPECT_FALSE(list->reloading);
        if (!c.takenBack) {
            EXPECT_EQ(list->titleForHeader(*table, 0), "Italy\u30FB11/14/23 \u279E 11/3/23");
            EXPECT_TRUE(list->searchFilterBtn->isSelected());
        }
        sessions_.clear();
    }
    // The last reply captured the loop's gates and counter by reference, and those no longer
    // exist. A plain feed reply replaces it so nothing later can call into them.
    reply = [this](const core::URLRequest&) {
        return ScriptedReply::json(testing::feedJson(feed));
    };
}

// The feed holds events one second apart, newest first. 4000 of them bring exactly one toast
// naming the count, and 3999 bring none. The toast history is reset for each case.
TEST_F(ListControllerTest, TheTruncationToastNamesTheCount) {
    struct Case {
        std::size_t events;
        bool toast;
    };
    for (const auto& c : {Case{4000, true}, Case{3999, false}}) {
        platform::components::Toast::reset();
        feed.clear();
        for (std::size_t i = 0; i < c.events; ++i) {
            feed.push_back({"e" + std::to_string(i), kToday - static_cast<double>(i)});
        }
        auto list = showList(makeStore());
        EXPECT_EQ(list->quakesFiltered->size(), c.events);
        const auto texts = toastTexts();
        if (c.toast) {
            EXPECT_EQ(texts, std::vector<std::string>{"results truncated to 4000 most recent"});
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
}

TEST_F(ListControllerTest, StoreAnswersGiveDefinedScreens) {
    // A failure keeps the rows shown and still tells the subclass.
    feed = {{"a", kToday}, {"b", kYesterday}};
    auto store = makeStore();
    auto list = showList(store);
    EXPECT_EQ(rowsPerSection(*list), (std::vector<std::size_t>{1, 2}));
    // Code -1009 makes the fetch fail. The subclass still sees one more reload, the spinner stops,
    // and exactly one banner appears.
    reply = [](const core::URLRequest&) { return ScriptedReply::failure(-1009); };
    const int reloads = list->reloadsSeen;
    list->loadEvents(true);
    settle();
    EXPECT_EQ(rowsPerSection(*list), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(list->reloadsSeen, reloads + 1);
    EXPECT_FALSE(list->reloading);
    EXPECT_EQ(platform::components::BannerView::history().size(), 1u);

    // A reply without a list leaves the rows as they were.
    reply = [](const core::URLRequest&) { return ScriptedReply::json(R"([{"total":0}])"); };
    // Advancing 61 s makes the data stale, so the load that is not forced really asks.
    advance(61);
    list->loadEvents(false);
    settle();
    EXPECT_EQ(rowsPerSection(*list), (std::vector<std::size_t>{1, 2}));
}

// The row first shows an age of 480 s. After 240 s more and a failed refresh, it must show the 720
// s age taken from the current clock, not the age at the first load.
TEST_F(ListControllerTest, AFailedRefreshTellsTheRowsAgesByTheClock) {
    const core::Date origin{testing::kNow - 480};
    feed = {{"a", testing::kNow - 480}};
    auto list = showList(makeStore());
    auto table = list->tableView();
    const auto shownAge = [&]() -> std::string {
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<EventCell>(table->cellForRow({0, 0}));
        auto age = cell ? cell->timeago.lock() : nullptr;
        return age ? age->text().value_or("") : "";
    };
    EXPECT_EQ(shownAge(), eventTimeAgoText(origin, core::now()));

    reply = [](const core::URLRequest&) { return ScriptedReply::failure(-1009); };
    advance(240);
    list->loadEvents(true);
    settle();
    EXPECT_EQ(shownAge(), eventTimeAgoText(origin, core::now()));
    EXPECT_NE(shownAge(), eventTimeAgoText(origin, core::Date{testing::kNow}));
}

// Events from today, yesterday and earlier give rows 1, 1 and 2. The last section's second row is
// the load-more cell at {2, 1}. Setting a country for the header appends " - ITALY" to the titles
// and selects the country filter button.
TEST_F(ListControllerTest, SectionsTitlesAndCells) {
    feed = {{"a", kToday}, {"b", kYesterday}, {"c", kOlder, 4.0, "IT", R"("tweetId":"77",)"}};
    auto store = makeStore();
    auto list = showList(store);
    auto table = list->tableView();
    EXPECT_EQ(rowsPerSection(*list), (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(list->titleForHeader(*table, 0), "TODAY'S EVENTS");
    EXPECT_EQ(list->titleForHeader(*table, 2), "PREVIOUS DAYS");
    list->sectionHeaderCountryString = "Italy";
    EXPECT_EQ(list->titleForHeader(*table, 1), "YESTERDAY'S EVENTS - ITALY");
    EXPECT_TRUE(list->countryFilterBtn->isSelected());

    // A tall frame lets the table lay out every row, so cellForRow returns real cells.
    table->setFrame(platform::graphics::Rect(0, 0, 390, 2000));
    table->reloadData();
    table->layoutIfNeeded();
    auto eventCell = std::dynamic_pointer_cast<EventCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(eventCell);
    EXPECT_EQ(eventCell->event->eventID, "a");
    EXPECT_TRUE(std::dynamic_pointer_cast<LoadMoreCell>(table->cellForRow({2, 1})));
    EXPECT_EQ(list->heightForHeader(*table, 0), 25.0);
    auto header = list->viewForHeader(*table, 0);
    EXPECT_EQ(header->frame().height(), 25.0);

    // A provisional event opens nothing and has no menu; a plain one has a preview.
    EXPECT_EQ(table->userLongPressRow({2, 0}), nullptr);
    // The preview opens without history. Committing it pushes a detail with history on. Both have
    // pull-down disabled, and the pushed one gets the list's whole set of events.
    std::shared_ptr<ui::ViewController> preview;
    ASSERT_TRUE(table->userLongPressRow({0, 0}, &preview));
    auto previewed = std::dynamic_pointer_cast<testing::RecordedDetailScreen>(preview);
    ASSERT_TRUE(previewed);
    EXPECT_FALSE(previewed->request->historyAllowed);
    EXPECT_TRUE(previewed->request->disablePullDown);
    EXPECT_EQ(previewed->request->event->eventID, "a");
    EXPECT_TRUE(table->userCommitPreview({0, 0}));
    auto shown = std::dynamic_pointer_cast<testing::RecordedDetailScreen>(
        list->navigationController()->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->request->historyAllowed);
    EXPECT_TRUE(shown->request->disablePullDown);
    EXPECT_EQ(shown->request->events, list->quakes);

    // A tapped row opens its detail with the pull panel closed.
    list->navigationController()->popViewController(false);
    // After the preview's screen is popped, a plain tap pushes a new detail for the same row.
    ASSERT_TRUE(table->tapRow({0, 0}));
    runUntilIdle();
    auto tapped = std::dynamic_pointer_cast<testing::RecordedDetailScreen>(
        list->navigationController()->topViewController());
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->request->event->eventID, "a");
    EXPECT_FALSE(tapped->request->disablePullDown);
}

// With a single event, the load-more row sits at {0, 1}. Tapping it switches the store to extended
// mode, which sends a second request.
TEST_F(ListControllerTest, TappingTheLoadMoreRowExtendsTheList) {
    feed = {{"a", kToday}};
    auto store = makeStore();
    auto list = showList(store);
    auto table = list->tableView();
    table->setFrame(platform::graphics::Rect(0, 0, 390, 2000));
    table->reloadData();
    table->layoutIfNeeded();
    table->tapRow({0, 1});
    auto cell = std::dynamic_pointer_cast<LoadMoreCell>(table->cellForRow({0, 1}));
    settle();
    EXPECT_TRUE(store->extendedMode());
    EXPECT_EQ(requestCount(), 2u);
    (void)cell;
}

// With zero-magnitude events hidden, a one-event list makes the store ask once for the extended
// list, for two requests in all. A pending pushed event prevents that.
TEST_F(ListControllerTest, AShortListAsksOnceForTheExtendedList) {
    listDefaults()->set("State.events.zeromag", false);
    feed = {{"a", kToday}};
    auto store = makeStore();
    showList(store);
    EXPECT_TRUE(store->extendedMode());
    EXPECT_EQ(requestCount(), 2u);

    // Not with a pushed event waiting.
    auto other = makeStore();
    PendingActions::shared().setPendingAPNSEvent("x");
    showList(other);
    EXPECT_FALSE(other->extendedMode());
}

// A search answer replaces the sections with one, titled with the place and the date range. An
// empty result leaves a single 200-point row showing the generic no-activity text.
TEST_F(ListControllerTest, ASearchShowsOneSectionWithItsDescription) {
    feed = {{"a", kToday}, {"b", kOlder}};
    auto store = makeStore();
    auto list = showList(store);
    reply = [this](const core::URLRequest&) {
        return ScriptedReply::json(testing::searchJson(feed));
    };
    advance(1);
    list->searchByTerritoryCode("IT", "Italy");
    settle();
    auto table = list->tableView();
    EXPECT_EQ(rowsPerSection(*list), (std::vector<std::size_t>{2}));
    EXPECT_EQ(list->titleForHeader(*table, 0), "Italy\u30FB11/14/23 \u279E 11/3/23");
    EXPECT_TRUE(list->searchFilterBtn->isSelected());

    reply = [](const core::URLRequest&) { return ScriptedReply::json(R"({"result":[]})"); };
    advance(1);
    list->searchByTerritoryCode("IT", "Italy");
    settle();
    EXPECT_EQ(rowsPerSection(*list), (std::vector<std::size_t>{1}));
    EXPECT_EQ(list->heightForRow(*table, {0, 0}), 200.0);
    table->reloadData();
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<NoActivityCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textView->text(), platform::core::localized("kNoActivityCellGeneric"));
}

TEST_F(ListControllerTest, ActivationCases) {
    feed = {{"a", kToday}};
    auto store = makeStore();
    auto list = showList(store);
    auto& nc = core::NotificationCenter::defaultCenter();
    nc.post(core::kApplicationDidBecomeActiveNotification);
    settle();
    EXPECT_EQ(requestCount(), 1u) << "the first activation is left to the appearance";

    // A date search 30 s old survives and nothing is fetched.
    list->eventTimelineInterval = core::DateInterval{core::Date{kOlder}, core::Date{kToday}};
    list->searchByDate();
    settle();
    ASSERT_EQ(requestCount(), 2u);
    // 30 s is inside the freshness window, so this activation keeps the date search and sends
    // nothing.
    advance(30);
    nc.post(core::kApplicationDidBecomeActiveNotification);
    settle();
    EXPECT_EQ(requestCount(), 2u);
    EXPECT_TRUE(store->search_byDate());

    // A pending pushed event clears the search and fetches, forced.
    PendingActions::shared().setPendingAPNSEvent("a");
    nc.post(core::kApplicationDidBecomeActiveNotification);
    settle();
    EXPECT_EQ(requestCount(), 3u);
    EXPECT_FALSE(store->search_byDate());
    EXPECT_EQ(list->pendingPushEventInList()->eventID, "a");

    // A forced reload is ignored while a search is set.
    store->setSearch_byAgency("ingv");
    nc.post("FORCERELOAD_NOTIFICATION");
    settle();
    EXPECT_EQ(requestCount(), 3u);
}

// The first activation is posted before the loop because it is left to the list's appearance. Each
// link that is not a web page is dropped without presenting anything. The https link is presented,
// and the pending action is cleared in both cases.
TEST_F(ListControllerTest, PushedLinksOpenOnlyAsWebPages) {
    auto list = showList(makeStore());
    auto& nc = core::NotificationCenter::defaultCenter();
    nc.post(core::kApplicationDidBecomeActiveNotification);  // the first one
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "not a url"}) {
        PendingActions::shared().setPendingAPNSExternalUrlAction(std::string(link));
        nc.post(core::kApplicationDidBecomeActiveNotification);
        settle();
        EXPECT_EQ(list->presentedViewController(), nullptr) << link;
        EXPECT_FALSE(PendingActions::shared().pendingAPNSExternalUrlAction()) << link;
    }
    PendingActions::shared().setPendingAPNSExternalUrlAction(std::string("https://example.org/a"));
    nc.post(core::kApplicationDidBecomeActiveNotification);
    settle();
    EXPECT_NE(list->presentedViewController(), nullptr);
    EXPECT_FALSE(PendingActions::shared().pendingAPNSExternalUrlAction());
}

// Assigning the same store again sends nothing. A tsunami store orders its sections warning before
// watch, although the reply lists the watch first.
TEST_F(ListControllerTest, StoreAssignment) {
    feed = {{"a", kToday}};
    auto store = makeStore();
    auto list = showList(store);
    list->setEqs(store);
    settle();
    EXPECT_EQ(requestCount(), 1u) << "the same store: nothing happens";
    reply = [](const core::URLRequest&) {
        return ScriptedReply::json(testing::tsunamiJson({{"t1", "watch"}, {"t2", "warning"}}));
    };
    list->setEqs(makeStore(true));
    settle();
    auto table = list->tableView();
    EXPECT_EQ(list->sections, (std::vector<std::string>{"warning", "watch"}));
    EXPECT_EQ(list->titleForHeader(*table, 0), "WARNING");
    EXPECT_EQ(list->numberOfRows(*table, 1), 1u);
}

// The world choice stores no long name, sets no header and donates nothing. A continent stores its
// long name, sets the header and donates the code "@AS". A radius choice stores "|current" and
// donates a second interaction.
TEST_F(ListControllerTest, TerritoryAnswers) {
    auto store = makeStore();
    auto list = showList(store);
    auto defaults = listDefaults();

    list->baseTerritorySearch("Mondo", "World", false);
    EXPECT_EQ(defaults->string("Settings.map.worldlistcountry"), "Mondo");
    EXPECT_FALSE(defaults->contains("Settings.map.worldlistcountry_long"));
    EXPECT_FALSE(list->sectionHeaderCountryString);
    EXPECT_TRUE(platform::intents::DonatedInteractions::shared().all().empty());

    list->baseTerritorySearch("|Asia", "Asia", false);
    EXPECT_EQ(defaults->string("Settings.map.worldlistcountry_long"), "Asia");
    EXPECT_EQ(list->sectionHeaderCountryString, "Asia");
    const auto donations = platform::intents::DonatedInteractions::shared().all();
    ASSERT_EQ(donations.size(), 1u);
    EXPECT_EQ(donations[0].parameters.text("territoryCode"), "@AS");

    // A territory chosen during a date search ends the search and fetches again.
    store->setSearch_byDate(core::DateInterval{core::Date{kOlder}, core::Date{kToday}});
    const auto before = requestCount();
    list->baseTerritorySearch("IT", "Italy", false);
    settle();
    EXPECT_FALSE(store->search_byDate());
    EXPECT_EQ(requestCount(), before + 1);

    list->baseTerritorySearchWithRadius("Within 500 km");
    EXPECT_EQ(defaults->string("Settings.map.worldlistcountry"), "|current");
    EXPECT_EQ(list->sectionHeaderCountryString, "Within 500 km");
    EXPECT_EQ(platform::intents::DonatedInteractions::shared().all().size(), 2u);
}

// (0, 0) counts as no place found, so the callback gets false and no region is set. Rome sets a 50
// km region and extended mode. Cancelling the picker clears both searches. The picked range then
// widens to whole days: the expected start, 1,678,316,400, and end, 1,678,489,199, are 172,799 s
// apart, two days less one second, because the picked start of 1,678,400,000 falls before the
// 1,678,402,800 midnight.
TEST_F(ListControllerTest, PlaceAndDateAnswers) {
    auto store = makeStore();
    auto list = showList(store);
    std::optional<bool> started;
    list->basePlaceSearchDidFind("Here", {0.0, 0.0}, [&](bool s) { started = s; });
    EXPECT_EQ(started, false);
    EXPECT_FALSE(store->search_byCircularRegion());

    list->basePlaceSearchDidFind("Rome", {41.9, 12.5}, [&](bool s) { started = s; });
    EXPECT_EQ(started, true);
    ASSERT_TRUE(store->search_byCircularRegion());
    EXPECT_EQ(store->search_byCircularRegion()->radius, 50'000.0);
    EXPECT_TRUE(store->extendedMode());
    settle();

    platform::components::DateRangePicker picker;
    list->dateRangePickerDidCancel(picker);
    EXPECT_FALSE(store->search_byDate());
    EXPECT_FALSE(store->search_byCircularRegion());
    list->dateRangePickerDidPick(
        picker, core::DateInterval{core::Date{1'678'400'000.0}, core::Date{1'678'450'000.0}});
    ASSERT_TRUE(store->search_byDate());
    // 10 March 2023 in Rome, from midnight to 23:59:59.
    EXPECT_EQ(store->search_byDate()->start.secondsSince1970, 1'678'402'800.0 - 86'400.0);
    EXPECT_EQ(store->search_byDate()->end.secondsSince1970, 1'678'489'199.0);
    settle();
}

}  // namespace
}  // namespace riri

namespace riri {
namespace {

using PlaceAnswersTest = testing::WithPlaceSearch<testing::ListTest>;

// A local suggestion also searches a 50,000 m region, described as "R:31mi", since 50 km is about
// 31.07 miles. A suggestion naming no known place reports false and sets no region.
TEST_F(PlaceAnswersTest, LocalSearchSuggestionsSearchAtLeastFiftyKilometres) {
    auto store = makeStore();
    auto list = showList(store);
    const auto suggestions = localSuggestions("Tokyo");
    ASSERT_FALSE(suggestions.empty());
    std::optional<bool> started;
    list->basePlaceSearchDidSelect(suggestions.front(), [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, true);
    ASSERT_TRUE(store->search_byCircularRegion());
    EXPECT_EQ(store->search_byCircularRegion()->radius, 50'000.0);
    EXPECT_EQ(store->searchDescription(), "TOKYO (R:31mi)");

    // A suggestion that names no known place searches nothing, and says so.
    store->setSearch_byCircularRegion(std::nullopt);
    list->basePlaceSearchDidSelect({"xqzzyv", "", "ne-999999"}, [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, false);
    EXPECT_FALSE(store->search_byCircularRegion());
    settle();
    // On a slow run the Tokyo search's own reply puts up its banner first, and this one waits
    // for it to go: let the banners before it go by.
    using platform::components::BannerView;
    const auto shown = [] {
        const auto banners = BannerView::history();
        return std::any_of(banners.begin(), banners.end(), [](const auto& banner) {
            return banner.title == core::localized("cannot determine coordinates");
        });
    };
    // Waits through at most four banner durations for the "cannot determine coordinates" banner,
    // then requires that it was shown.
    for (int wait = 0; wait < 4 && !shown(); ++wait) {
        advance(BannerView::defaultDuration);
        settle();
    }
    EXPECT_TRUE(shown());
}

// The first prediction for "Rome" starts a search centred within 0.1° of 41.9 north. An unknown
// place ID starts nothing and reports false.
TEST_F(PlaceAnswersTest, PlacesPredictionsAndTheirFailures) {
    auto store = makeStore();
    auto list = showList(store);
    const auto predictions = placePredictions("Rome");
    ASSERT_FALSE(predictions.empty());
    std::optional<bool> started;
    list->basePlaceSearchDidSelectPlace(predictions.front().title, predictions.front().placeID,
                                        {"t"}, [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, true);
    ASSERT_TRUE(store->search_byCircularRegion());
    EXPECT_NEAR(store->search_byCircularRegion()->center.latitude, 41.9, 0.1);

    list->basePlaceSearchDidSelectPlace("Nowhere", "ne-999999", {"t"},
                                        [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, false);
    settle();
}

}  // namespace
}  // namespace riri
