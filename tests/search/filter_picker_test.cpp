/*
 * Tests the territory filter picker shown at the root of a navigation stack. The checks cover
 * which row is marked for the current selection, what each tap reports to the recording receiver,
 * and how the distance row's segmented control stores a radius in kilometres while describing it
 * in the units setting. A further test checks that the state list receives the current filter on a
 * phone only. showPicker builds a fresh picker wired to the shared defaults, the application's
 * device position and the receiver, and it replaces the previous picker and navigation.
 */
#include <gtest/gtest.h>

#include "app/app_singleton.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/table_view.hpp"
#include "search/distance_cell.hpp"
#include "search/picker_cells.hpp"
#include "search/state_selector_controller.hpp"
#include "search/timeline_filter_territory_search_vc.hpp"
#include "tests/search/search_fixture.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;
using testing::SearchTest;
using testing::TerritoryAnswer;

class FilterPickerTest : public SearchTest {
  protected:
    // A null selection means no filter is chosen, and the World row then carries the checkmark.
    std::shared_ptr<TimelineFilterTerritorySearchVC> showPicker(
        std::optional<std::string> selection = std::nullopt) {
        picker = std::make_shared<TimelineFilterTerritorySearchVC>();
        picker->defaults = AppSingleton::shared().defaults;
        picker->position = DevicePosition::application();
        picker->delegate = receiver;
        picker->currentSelection = std::move(selection);
        navigation = showInNavigation(picker);
        return picker;
    }
    /// The distance row's cell on show.
    std::shared_ptr<DistanceCell> distanceCell() {
        // Section 1, row 0 is the distance row. EXPECT is used rather than ASSERT because gtest's
        // ASSERT macros only work in functions returning void, so callers assert on the result
        // themselves.
        auto cell = std::dynamic_pointer_cast<DistanceCell>(picker->tableView->cellForRow({1, 0}));
        EXPECT_TRUE(cell);
        return cell;
    }
    // Gives the application a GPS fix, which the distance row needs before it can be chosen.
    static void locateDevice() {
        platform::location::Location here;
        here.coordinate = {41.9, 12.5};
        AppSingleton::shared().setGpsLocation(here);
    }
    // The picker reads the units from the app group under "State.units"; the cases use "metric"
    // and "imperial".
    static void useUnits(const char* units) { appGroup()->set("State.units", std::string(units)); }

    std::shared_ptr<TimelineFilterTerritorySearchVC> picker;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(FilterPickerTest, SectionsAndTheMarkOfTheActiveFilter) {
    showPicker();
    auto& table = *picker->tableView;
    // Section 0 holds World, or the matches while searching; section 1 holds the distance row;
    // section 2 holds the regions, where row 2 is Europe, row 4 is Asia and row 6 opens the state
    // list.
    EXPECT_EQ(picker->numberOfSections(table), 4u);
    EXPECT_EQ(picker->heightForRow(table, {1, 0}), DistanceCell::kHeight);
    auto world = picker->cellForRow(table, {0, 0});
    EXPECT_EQ(world->accessoryType(), ui::TableViewCellAccessoryType::checkmark);
    EXPECT_EQ(picker->cellForRow(table, {2, 2})->accessoryType(),
              ui::TableViewCellAccessoryType::none);
    EXPECT_EQ(picker->cellForRow(table, {2, 6})->accessoryType(),
              ui::TableViewCellAccessoryType::disclosureIndicator);
    // Without a device position the distance row cannot be chosen.
    auto distance = distanceCell();
    ASSERT_TRUE(distance);
    EXPECT_FALSE(distance->isUserInteractionEnabled());
    EXPECT_FALSE(distance->radiusControl->isEnabled());

    // A leading "|" marks a region key such as "|Europa", while "JP" is a bare country code; the
    // mark follows currentSelection without showing the picker again.
    picker->currentSelection = "|Europa";
    EXPECT_EQ(picker->cellForRow(table, {0, 0})->accessoryType(),
              ui::TableViewCellAccessoryType::none);
    EXPECT_EQ(picker->cellForRow(table, {2, 2})->accessoryType(),
              ui::TableViewCellAccessoryType::checkmark);
    picker->currentSelection = "JP";
    // While searching, section 0 lists the matches, so row 0 is Japan, and it is marked because
    // currentSelection is "JP".
    picker->searchController->searchBar()->userType("japan");
    auto japan = picker->cellForRow(table, {0, 0});
    ASSERT_TRUE(japan);
    EXPECT_EQ(japan->accessoryType(), ui::TableViewCellAccessoryType::checkmark);
}

TEST_F(FilterPickerTest, ChoicesReportListFilters) {
    showPicker();
    auto& table = *picker->tableView;
    // World reports "Mondo"/"World", Asia reports "|Asia"/"Asia", and cancel reports two nulls;
    // cancel leaves currentSelection at the last choice.
    table.tapRow({0, 0});
    table.tapRow({2, 4});
    picker->cancel();
    EXPECT_EQ(receiver->answers,
              (std::vector<TerritoryAnswer>{{"Mondo", "World", false, false},
                                            {"|Asia", "Asia", false, false},
                                            {std::nullopt, std::nullopt, false, false}}));
    EXPECT_EQ(picker->currentSelection, "|Asia");

    // Choosing a country while searching reports it and does not reload the table.
    picker->searchController->searchBar()->userType("fran");
    (void)table.numberOfRows(0);
    const int reloads = table.reloadCount();
    table.tapRow({0, 0});
    EXPECT_EQ(receiver->answers.back(), (TerritoryAnswer{"FR", "France", false, false}));
    EXPECT_EQ(table.reloadCount(), reloads);
}

TEST_F(FilterPickerTest, RadiusControlStoresKilometresAndDescribesInTheUnitsShown) {
    struct Case {
        const char* units;
        std::size_t segment;
        std::int64_t stored;
        const char* description;
        const char* title;
    };
    // Stored values are kilometres in every case, while the text follows the units: 2500 km shows
    // as 1553 mi and 500 km as 311 mi, about km / 1.609.
    const std::vector<Case> cases{
        {"metric", 1, 1000, "within 1000 km", "1000km"},
        {"metric", 2, 2500, "within 2500 km", "2500km"},
        {"imperial", 2, 2500, "within 1553 mi", "1553mi"},
        {"imperial", 0, 500, "within 311 mi", "311mi"},
    };
    locateDevice();
    for (const auto& c : cases) {
        useUnits(c.units);
        // Removing the stored radius makes each new picker start at segment 0.
        AppSingleton::shared().defaults->remove(DistanceCell::kRadiusKey);
        showPicker();
        auto cell = distanceCell();
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->radiusControl->isEnabled());
        EXPECT_EQ(cell->radiusControl->selectedSegmentIndex(), 0);
        EXPECT_EQ(cell->radiusControl->titleForSegment(c.segment), c.title);
        receiver->answers.clear();
        // A segment-0 case taps segment 1 first and then back to 0; the second tap goes to the
        // cell that the table shows at that point, looked up afresh.
        cell->radiusControl->tapSegment(c.segment == 0 ? 1 : c.segment);
        if (c.segment == 0) {
            distanceCell()->radiusControl->tapSegment(0);
        }
        // The value is stored under kRadiusKey in kilometres, so imperial segment 2 still stores
        // 2500.
        EXPECT_EQ(AppSingleton::shared().defaults->integer(DistanceCell::kRadiusKey), c.stored)
            << c.units;
        ASSERT_FALSE(receiver->answers.empty());
        // A radius choice reports no code, remoteSearch false and radius true, and it sets the
        // selection to "|current".
        EXPECT_EQ(receiver->answers.back(),
                  (TerritoryAnswer{std::nullopt, c.description, false, true}))
            << c.units;
        EXPECT_EQ(picker->currentSelection, "|current");
        // Drains queued work before the next case shows a new picker.
        runUntilIdle();
    }
}

TEST_F(FilterPickerTest, StoredRadiusSelectsItsSegment) {
    // 750 matches no segment's value and selects segment 0, the same as 0 does; 1000 selects
    // segment 1 and 2500 selects segment 2.
    for (const auto& [stored, segment] :
         std::vector<std::pair<std::int64_t, int>>{{0, 0}, {750, 0}, {1000, 1}, {2500, 2}}) {
        AppSingleton::shared().defaults->set(DistanceCell::kRadiusKey, stored);
        // A cell built straight from the defaults picks its segment from kRadiusKey at
        // construction.
        DistanceCell cell(AppSingleton::shared().defaults);
        EXPECT_EQ(cell.radiusControl->selectedSegmentIndex(), segment) << stored;
    }
}

// On both idioms the state list opens for "US-TX" with remoteSearch false; row 43 is Texas, and
// only the phone marks it.
TEST_F(FilterPickerTest, StateListGetsTheCurrentFilterOnAPhoneOnly) {
    for (const auto idiom :
         {platform::core::DeviceIdiom::phone, platform::core::DeviceIdiom::tablet}) {
        useIdiom(idiom);
        showPicker("US-TX");
        picker->tableView->tapRow({2, 6});
        auto states =
            std::dynamic_pointer_cast<StateSelectorController>(navigation->topViewController());
        ASSERT_TRUE(states);
        EXPECT_FALSE(states->remoteSearch);
        auto texas = states->cellForRow(*states->tableView(), {0, 43});
        EXPECT_EQ(texas->reuseIdentifier(), "US-TX");
        EXPECT_EQ(texas->accessoryType(), idiom == platform::core::DeviceIdiom::phone
                                              ? ui::TableViewCellAccessoryType::checkmark
                                              : ui::TableViewCellAccessoryType::none);
    }
}

}  // namespace
}  // namespace riri
