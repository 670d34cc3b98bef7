/*
 * Tests TimelineTerritorySearchVC, the territory picker: how it loads and orders country names for
 * several locales, how its search bar filters them, what its header shows, and how row taps either
 * report an answer to the fixture's receiver or push a StateSelectorController. Most tests first
 * call showPicker, which puts the picker in a navigation controller with the receiver as its
 * delegate. Section 0 holds eight fixed rows and section 1 lists every country in order, until a
 * search leaves a single section of matches.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/text_case.hpp"
#include "platform/ui/table_view.hpp"
#include "search/picker_cells.hpp"
#include "search/state_selector_controller.hpp"
#include "search/timeline_territory_search_vc.hpp"
#include "tests/search/search_fixture.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;
using testing::SearchTest;
using testing::TerritoryAnswer;

class TerritoryPickerTest : public SearchTest {
  protected:
    // Must run before nameAt or any use of `picker`, since they dereference it.
    std::shared_ptr<TimelineTerritorySearchVC> showPicker() {
        picker = std::make_shared<TimelineTerritorySearchVC>();
        // Set before showing, so the answers that taps produce reach the receiver.
        picker->delegate = receiver;
        navigation = showInNavigation(picker);
        return picker;
    }
    // Builds the cell through the picker's own data source; when it is not a CountryCell the
    // EXPECT records a failure and "" is returned.
    std::string nameAt(std::size_t section, std::size_t row) {
        auto cell = std::dynamic_pointer_cast<CountryCell>(
            picker->cellForRow(*picker->tableView, {section, row}));
        EXPECT_TRUE(cell);
        return cell ? cell->country_name->text().value_or("") : "";
    }

    std::shared_ptr<TimelineTerritorySearchVC> picker;
    std::shared_ptr<ui::NavigationController> navigation;
};

// Without loadCountries or a loaded view there is no name list, so the table reports zero
// sections.
TEST_F(TerritoryPickerTest, NoSectionsBeforeTheViewLoads) {
    TimelineTerritorySearchVC unloaded;
    ui::TableView table;
    EXPECT_EQ(unloaded.numberOfSections(table), 0u);
    EXPECT_FALSE(unloaded.country_names.has_value());
}

TEST_F(TerritoryPickerTest, CountriesInCodePointOrderWithUniqueNames) {
    for (const auto& [locale, region] :
         std::vector<std::pair<std::string, std::string>>{{"en_US", "US"},
                                                          {"it_IT", "IT"},
                                                          {"el_GR", "GR"},
                                                          {"zh_CN", "CN"},
                                                          {"zh_TW", "TW"},
                                                          {"ko_KR", "KR"}}) {
        useLocale(locale, region);
        TimelineTerritorySearchVC list;
        list.loadCountries();
        const auto& names = *list.country_names;
        ASSERT_GT(names.size(), 200u) << locale;
        // std::string compares bytes, and UTF-8 byte order is code-point order, which is why
        // "Åland Islands" (U+00C5) sorts after "Zimbabwe".
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << locale;
        // On a sorted list adjacent_find finds any duplicate, so reaching the end means every name
        // is unique.
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << locale;
        // With unique names, equal sizes mean each shown name has exactly one code.
        EXPECT_EQ(list.codesDict->size(), names.size()) << locale;
    }
    useLocale("en_US", "US");
    TimelineTerritorySearchVC list;
    list.loadCountries();
    const auto& names = *list.country_names;
    // "Åland Islands" comes after every name that begins with "Z".
    const auto aland = std::find(names.begin(), names.end(), "\u00c5land Islands");
    const auto zimbabwe = std::find(names.begin(), names.end(), "Zimbabwe");
    ASSERT_NE(aland, names.end());
    EXPECT_LT(zimbabwe, aland);
    EXPECT_EQ(list.codesDict->at("Italy"), "IT");
    useLocale("zh_CN", "CN");
    // loadCountries can run again on the same object and rebuilds both the names and the codes for
    // the new locale.
    list.loadCountries();
    EXPECT_EQ(list.codesDict->at("台湾省 (中华人民共和国)"), "TW");
}

TEST_F(TerritoryPickerTest, SearchFiltersByCaseInsensitiveContainment) {
    showPicker();
    auto& table = *picker->tableView;
    EXPECT_EQ(picker->numberOfSections(table), 2u);
    // Unfiltered, section 0 holds the eight fixed rows and section 1 the countries.
    EXPECT_EQ(picker->numberOfRows(table, 0), 8u);
    const auto& bar = picker->searchController->searchBar();
    // userType drives the search bar as typing would; the non-empty text leaves one section of
    // matches.
    bar->userType("LAND");
    EXPECT_EQ(picker->numberOfSections(table), 1u);
    ASSERT_TRUE(picker->filteredCountries);
    for (const auto& name : *picker->filteredCountries) {
        // Matching ignores case: "LAND" matches names containing "land", such as "Finland".
        EXPECT_NE(platform::core::lowerCasedText(name).find("land"), std::string::npos) << name;
    }
    EXPECT_NE(
        std::find(picker->filteredCountries->begin(), picker->filteredCountries->end(), "Finland"),
        picker->filteredCountries->end());
    EXPECT_EQ(picker->titleForHeader(table, 0), "matching countries...");
    // Another script finds nothing in English names; the table shows no row, nothing fails.
    bar->userType("日本");
    // A query that matches nothing still gives a section, with zero rows.
    EXPECT_EQ(picker->numberOfRows(table, 0), 0u);
    // Clearing the text gives back the full sections.
    bar->userType("");
    EXPECT_EQ(picker->numberOfSections(table), 2u);
    // With an empty query section 1 lists country_names in full again.
    EXPECT_EQ(picker->numberOfRows(table, 1), picker->country_names->size());
}

TEST_F(TerritoryPickerTest, ContinentsCountriesAndStatesReportRemoteSearches) {
    showPicker();
    auto& table = *picker->tableView;
    table.tapRow({0, 2});
    ASSERT_EQ(receiver->answers.size(), 1u);
    // Row 2 of section 0 is the Europe entry, reported with the code "@EU".
    EXPECT_EQ(receiver->answers.back(), (TerritoryAnswer{"@EU", "Europe", true, false}));
    // The name's index in country_names is its row in section 1, because the unfiltered section
    // lists the names in that order.
    const auto italy =
        std::find(picker->country_names->begin(), picker->country_names->end(), "Italy") -
        picker->country_names->begin();
    table.tapRow({1, static_cast<std::size_t>(italy)});
    EXPECT_EQ(receiver->answers.back(), (TerritoryAnswer{"IT", "Italy", true, false}));
    EXPECT_EQ(nameAt(1, static_cast<std::size_t>(italy)), "Italy");

    picker->searchController->searchBar()->userType("ital");
    ASSERT_EQ(picker->filteredCountries->size(), 1u);
    // While filtered, row 0 of the single section is the first filtered name, here the only one.
    table.tapRow({0, 0});
    EXPECT_EQ(receiver->answers.back(), (TerritoryAnswer{"IT", "Italy", true, false}));
    // Clearing the query brings back the fixed rows that rows 6 and 7 below rely on.
    picker->searchController->searchBar()->userType("");

    // Row 6 opens the states of the United States; the chosen state reports as a search.
    const auto before = receiver->answers.size();
    table.tapRow({0, 6});
    // Opening the states adds no answer; only the chosen state reports one.
    EXPECT_EQ(receiver->answers.size(), before);
    auto states =
        std::dynamic_pointer_cast<StateSelectorController>(navigation->topViewController());
    ASSERT_TRUE(states);
    EXPECT_TRUE(states->remoteSearch);
    auto& stateTable = *states->tableView();
    // 51 rows; row 4 is California, reported with the code "US-CA".
    ASSERT_EQ(states->numberOfRows(stateTable, 0), 51u);
    stateTable.tapRow({0, 4});
    EXPECT_EQ(receiver->answers.back(), (TerritoryAnswer{"US-CA", "California", true, false}));
    // The tapped state cell gets a checkmark and is kept as previousSelectedCell.
    EXPECT_EQ(states->previousSelectedCell->accessoryType(),
              ui::TableViewCellAccessoryType::checkmark);

    // Row 7 opens the same state controller for Canada, with country "CA".
    table.tapRow({0, 7});
    states = std::dynamic_pointer_cast<StateSelectorController>(navigation->topViewController());
    ASSERT_TRUE(states);
    EXPECT_EQ(states->country, "CA");
}

TEST_F(TerritoryPickerTest, HeaderShowsTheUpperCasedTitle) {
    showPicker();
    auto header = picker->viewForHeader(*picker->tableView, 0);
    ASSERT_FALSE(header->subviews().empty());
    auto label = std::dynamic_pointer_cast<ui::Label>(header->subviews().front());
    ASSERT_TRUE(label);
    // The header label shows its title upper-cased, in a header 25 points high.
    EXPECT_EQ(label->text(), "FILTER BY AREA");
    EXPECT_EQ(header->frame().height(), 25);
}

}  // namespace
}  // namespace riri
