/*
 * Tests the place pickers against the place search set up by WithPlaceSearch. It checks which
 * catalogue results BasePlaceSearchVC keeps and how TimelinePlaceSearchVC's current-place row and
 * typed results behave. It also covers the go-to-place autocomplete's sizing and placemark lookup,
 * and the city search's session token and predictions. PlaceReceiver implements all three delegate
 * interfaces but records only finds, selections and placemarks. Each screen is presented without
 * animation over a plain root controller by present, which wires the receiver through setDelegate.
 */
#include <gtest/gtest.h>

#include "platform/components/local_search.hpp"
#include "platform/core/string_table.hpp"
#include "search/base_city_search_vc.hpp"
#include "search/place_autocomplete_vc.hpp"
#include "search/timeline_place_search_vc.hpp"
#include "tests/search/search_fixture.hpp"

namespace riri {
namespace {

namespace components = platform::components;
namespace ui = platform::ui;
using testing::SearchTest;

/// Records what the place pickers send.
class PlaceReceiver : public BasePlaceSearchDelegate,
                      public components::PlaceAutocompleteDelegate,
                      public BaseCitySearchDelegate {
  public:
    // Keeps the name and coordinate of each find; the completion callback is not called.
    void basePlaceSearchDidFind(ui::ViewController&, const std::string& name,
                                const platform::location::Coordinate& coordinate,
                                const std::function<void(bool)>&) override {
        found.emplace_back(name, coordinate);
    }
    // Only the suggestion's title is kept.
    void basePlaceSearchDidSelect(ui::ViewController&,
                                  const components::LocalSearchCompletion& suggestion,
                                  const std::function<void(bool)>&) override {
        selected.push_back(suggestion.title);
    }
    // These calls are accepted and dropped, so no assertion can count them.
    void basePlaceSearchDidSelectPlace(ui::ViewController&, const std::string&, const std::string&,
                                       const components::AutocompleteSessionToken&,
                                       const std::function<void(bool)>&) override {}
    void placeAutocompleteDidSelect(components::PlaceAutocompleteController&,
                                    const components::LocalSearchPlacemark& placemark) override {
        placemarks.push_back(placemark);
    }
    void baseCitySearchDidFind(ui::ViewController&, const std::string&,
                               const std::function<void(bool)>&,
                               const platform::location::Coordinate&) override {}
    void baseCitySearchDidSelect(ui::ViewController&, const std::string&, const std::string&,
                                 const components::AutocompleteSessionToken&,
                                 const std::function<void(bool)>&) override {}

    std::vector<std::pair<std::string, platform::location::Coordinate>> found;
    std::vector<std::string> selected;
    std::vector<components::LocalSearchPlacemark> placemarks;
};

class PlacePickersTest : public testing::WithPlaceSearch<SearchTest> {
  protected:
    // The base SetUp runs first so the place search is ready before anything is shown. The root is
    // a plain controller, so a screen closing itself shows up as presentedViewController becoming
    // null.
    void SetUp() override {
        WithPlaceSearch::SetUp();
        places = std::make_shared<PlaceReceiver>();
        window_ = showWindow(std::make_shared<ui::ViewController>());
    }
    template <class Screen>
    std::shared_ptr<Screen> present() {
        // awakeFromNib runs the setup that loading from a nib would run, before the delegate is
        // set and the screen is presented.
        auto screen = std::make_shared<Screen>();
        screen->awakeFromNib();
        setDelegate(*screen);
        window_->rootViewController()->present(screen, false);
        return screen;
    }
    void TearDown() override { WithPlaceSearch::TearDown(); }
    template <class Screen>
    void setDelegate(Screen& screen) {
        // PlaceAutocompleteController subclasses take the receiver through setDelegate, the others
        // through a public delegate field; if constexpr compiles only the branch that matches
        // Screen.
        if constexpr (std::is_base_of_v<components::PlaceAutocompleteController, Screen>) {
            screen.setDelegate(places);
        } else {
            screen.delegate = places;
        }
    }
    std::shared_ptr<PlaceReceiver> places;
};

TEST_F(PlacePickersTest, CatalogueResultsKeepPlacesWorthSearchingAround) {
    struct Case {
        const char* title;
        const char* subtitle;
        bool kept;
    };
    // The same title can be kept or dropped depending on its subtitle; for example, Toronto is
    // dropped with "Canada" but kept with "Ontario, Canada".
    const std::vector<Case> cases{
        {"Rome, Lazio", "", true},          {"Rome, Lazio", "United States", true},
        {"Springfield", "", false},         {"Springfield", "United States", false},
        {"Toronto", "Canada", false},       {"Toronto", "Ontario, Canada", true},
        {"Catania", "Sicily, Italy", true}, {"Berlin", "Germany", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BasePlaceSearchVC::keepsResult({c.title, c.subtitle, "id"}), c.kept)
            << c.title << " / " << c.subtitle;
    }
}

TEST_F(PlacePickersTest, CurrentPlaceRowAndItsTaps) {
    auto screen = present<TimelinePlaceSearchVC>();
    // Its own bar carries the title.
    ASSERT_TRUE(screen->navigationBar->topItem());
    EXPECT_EQ(screen->navigationBar->topItem()->title, platform::core::localized("search"));
    auto& table = *screen->resultTable;
    // Before any typing, only the current-place row exists; with no placemark it shows the
    // localized no-location message and cannot be highlighted.
    EXPECT_EQ(screen->numberOfRows(table, 0), 1u);
    auto row = screen->cellForRow(table, {0, 0});
    EXPECT_EQ(row->textLabel()->text(), platform::core::localized("noLocationErrorMessage"));
    EXPECT_EQ(row->selectionStyle(), ui::TableViewCellSelectionStyle::none);
    // No placemark: nothing is sent and the screen stays.
    table.tapRow({0, 0});
    EXPECT_TRUE(places->found.empty());
    EXPECT_EQ(window_->rootViewController()->presentedViewController(), screen);

    // A placemark without a position fix closes the screen without a search.
    platform::location::Placemark placemark;
    placemark.locality = "Rome";
    AppSingleton::shared().setGpsPlacemark(placemark);
    // refreshUI makes the row read the singleton's new placemark, so it shows "Rome".
    screen->refreshUI();
    EXPECT_EQ(screen->cellForRow(table, {0, 0})->textLabel()->text(), "Rome");
    table.tapRow({0, 0});
    EXPECT_TRUE(places->found.empty());
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());

    platform::location::Location here;
    here.coordinate = {41.9, 12.5};
    AppSingleton::shared().setGpsLocation(here);
    // A new screen is presented because the previous one closed; its tap sends the placemark's
    // locality together with the fix's coordinate.
    screen = present<TimelinePlaceSearchVC>();
    screen->resultTable->tapRow({0, 0});
    ASSERT_EQ(places->found.size(), 1u);
    EXPECT_EQ(places->found.front().first, "Rome");
    EXPECT_EQ(places->found.front().second, here.coordinate);
}

TEST_F(PlacePickersTest, TypingFillsTheRowsAfterTheCurrentPlace) {
    auto screen = present<TimelinePlaceSearchVC>();
    screen->searchBar->userType("Catan");
    // The search answers asynchronously, so the main queue is drained before the results are read.
    runUntilIdle();
    ASSERT_FALSE(screen->searchResults.empty());
    for (const auto& result : screen->searchResults) {
        EXPECT_TRUE(BasePlaceSearchVC::keepsResult(result));
    }
    const auto first = screen->searchResults.front().title;
    // Row 0 stays the current place, so searchResults[0] appears at row 1.
    EXPECT_EQ(screen->cellForRow(*screen->resultTable, {0, 1})->textLabel()->text(), first);
    // Tapping a result sends its title through basePlaceSearchDidSelect and closes the screen.
    screen->resultTable->tapRow({0, 1});
    EXPECT_EQ(places->selected, std::vector<std::string>{first});
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());
}

TEST_F(PlacePickersTest, GoToPlaceListsEverySuggestionAndSendsThePlacemark) {
    auto picker = present<PlaceAutocompleteVC>();
    // The field alone until suggestions come; then as tall as they need, up to 400 points.
    EXPECT_EQ(picker->preferredContentSize().width, 300);
    EXPECT_EQ(picker->preferredContentSize().height, picker->searchBar->frame().maxY());
    EXPECT_TRUE(picker->searchResultsTable->isHidden());
    picker->searchBar->userType("Palermo");
    runUntilIdle();
    ASSERT_FALSE(picker->searchResults.empty());
    EXPECT_FALSE(picker->searchResultsTable->isHidden());
    EXPECT_GT(picker->preferredContentSize().height, picker->searchBar->frame().maxY());
    EXPECT_LE(picker->preferredContentSize().height, 400);
    EXPECT_EQ(picker->numberOfRows(*picker->searchResultsTable, 0), picker->searchResults.size());
    picker->searchResultsTable->tapRow({0, 0});
    EXPECT_TRUE(places->placemarks.empty()) << "the local search answers on a later turn";
    runUntilIdle();
    ASSERT_EQ(places->placemarks.size(), 1u);
    EXPECT_EQ(places->placemarks.front().name, "Palermo");
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());

    // A suggestion whose search finds nothing keeps the picker open.
    picker = present<PlaceAutocompleteVC>();
    // The results are set directly and the table reloaded, so this row appears without a typed
    // search.
    picker->searchResults = {{"xqzzyv", "", "ne-999999"}};
    picker->searchResultsTable->reloadData();
    picker->searchResultsTable->tapRow({0, 0});
    runUntilIdle();
    // The count stays at 1, from the earlier Palermo tap, because this lookup sends nothing.
    EXPECT_EQ(places->placemarks.size(), 1u);
    EXPECT_EQ(window_->rootViewController()->presentedViewController(), picker);
}

TEST_F(PlacePickersTest, CitySearchKeepsOneTokenAndShowsTheLastPredictions) {
    auto picker = present<BaseCitySearchVC>();
    ASSERT_TRUE(picker->fetcher);
    // The token is copied before typing, so the same session token can be checked to hold across
    // all keystrokes.
    const auto token = picker->token;
    EXPECT_EQ(picker->fetcher->sessionToken()->value, token.value);
    // The fetcher's filter restricts predictions to the "locality" type.
    EXPECT_EQ(picker->fetcher->filter().types, std::vector<std::string>{"locality"});
    // Three keystrokes are typed and only the last predictions are checked; rfind(..., 0) == 0
    // tests that the title starts with "Nap".
    for (const char* text : {"N", "Na", "Nap"}) {
        picker->searchBar->userType(text);
    }
    runUntilIdle();
    ASSERT_TRUE(picker->googleResults);
    ASSERT_FALSE(picker->googleResults->empty());
    // Results and references are parallel lists of equal length.
    EXPECT_EQ(picker->googleResults->size(), picker->googleReferences->size());
    EXPECT_EQ(picker->googleResults->front().title.rfind("Nap", 0), 0u);
    EXPECT_TRUE(picker->googleResults->front().subtitle);
    EXPECT_EQ(picker->token.value, token.value);
    // A long text in another script finds nothing and fails nothing.
    std::string text;
    // 250 repetitions of a two-character string give a 500-character query.
    for (int i = 0; i < 250; ++i) {
        text += "東京";
    }
    picker->searchBar->userType(text);
    runUntilIdle();
    EXPECT_TRUE(picker->googleResults->empty());

    // Without the gazetteer's file there are no predictions, and nothing fails.
    testing::useSharedGazetteer((home_ / "nothing").string());
    picker->searchBar->userType("Nap");
    runUntilIdle();
    EXPECT_TRUE(picker->googleResults->empty());
}

}  // namespace
}  // namespace riri
