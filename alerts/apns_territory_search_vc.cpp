/*
 * Lists the area rows of a region picker above the country list and turns a tap into a region key,
 * a country code or a state list. Section 0 holds the ten area rows. Rows 0 to 7 map one-to-one
 * onto kAreaKeys, and rows 8 and 9 push the state selector, whose country prepare() sets from the
 * tapped row. Other sections and search results resolve a country name to its code through the
 * base class. Every choice goes through choose(), which tells the delegate if there is one and
 * then pops the screen.
 */
#include "alerts/apns_territory_search_vc.hpp"

#include "platform/ui/navigation_controller.hpp"
#include "search/state_selector_controller.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {

// These rows lie past the eight keyed rows, so didSelectRow reaches them only after the key lookup
// has failed.
constexpr std::size_t kUnitedStatesRow = 8;
constexpr std::size_t kCanadaRow = 9;

// Indexed by row number, so entries 0 to 7 line up with kAreaKeys.
const char* const kAreaTitles[ApnsTerritorySearchVC::kAreaRows] = {
    "World", "North America", "South America", "Europe",        "Oceania",
    "Asia",  "Africa",        "US - Lower 48", "United States", "Canada"};

}  // namespace

const char* const ApnsTerritorySearchVC::kAreaKeys[8] = {
    "Mondo", "|Nordamerica", "|Sudamerica", "|Europa", "|Oceania", "|Asia", "|Africa", "|L48"};

void ApnsTerritorySearchVC::viewDidLoad() {
    BaseTerritorySearchVC::viewDidLoad();
    registerAreaCells(kAreaTitles, kUnitedStatesRow);  // the state lists
}

std::size_t ApnsTerritorySearchVC::numberOfRows(ui::TableView&, std::size_t section) {
    return countryListRows(section, kAreaRows);
}

std::shared_ptr<ui::TableViewCell> ApnsTerritorySearchVC::cellForRow(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    return areaOrCountryCell(table, indexPath);
}

void ApnsTerritorySearchVC::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // While searching, rows index the filtered list. A tap with no filtered list does nothing, and
    // the screen does not pop.
    if (isSearching()) {
        if (!filteredCountries) {
            return;
        }
        auto name = countryNameAt(indexPath.row, true);
        // A name with no code still reaches choose as nullopt, so the delegate is told and the
        // screen pops.
        choose(name ? codeForName(*name) : std::nullopt);
        return;
    }
    if (indexPath.section != 0) {
        auto name = countryNameAt(indexPath.row, false);
        choose(name ? codeForName(*name) : std::nullopt);
        return;
    }
    // For example, row 3 of section 0 sends kAreaKeys[3].
    if (indexPath.row < std::size(kAreaKeys)) {
        choose(std::string(kAreaKeys[indexPath.row]));
    } else if (indexPath.row == kUnitedStatesRow || indexPath.row == kCanadaRow) {
        performSegue(kStateSelectorSegue, indexPath);
    } else {
        // Rows past 9 in section 0 pop without a choice.
        back();
    }
}

void ApnsTerritorySearchVC::choose(const std::optional<std::string>& code) {
    if (auto target = delegateIfAny()) {
        target->baseTerritorySearch(*this, code, std::nullopt, false);
    }
    // Pops even when there is no delegate.
    back();
}

void ApnsTerritorySearchVC::prepare(ui::StoryboardSegue& segue, const std::any& sender) {
    BaseTerritorySearchVC::prepare(segue, sender);
    auto states = std::dynamic_pointer_cast<StateSelectorController>(segue.destination());
    // The pointer form of any_cast gives null when the sender holds no IndexPath, so other segues
    // leave the destination untouched.
    const auto* path = std::any_cast<ui::IndexPath>(&sender);
    if (states && path) {
        // Row 9 gives CA. Row 8, and any other row, gives US.
        states->country = path->row == kCanadaRow ? "CA" : "US";
    }
}

void ApnsTerritorySearchVC::back() {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

}  // namespace riri
