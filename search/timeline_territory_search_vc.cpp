/*
 * Builds the catalogue territory picker: section 0 holds six continent rows and two state-list
 * rows, and the sections after it hold the base class's country list and search. loadView adds a
 * Cancel button that closes the picker. didSelectRow turns a tap into a region code and a name for
 * the delegate, with remoteSearch true, and keeps no selection of its own.
 */
#include "search/timeline_territory_search_vc.hpp"

#include <array>

#include "platform/core/string_table.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "search/picker_styling.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {

constexpr std::size_t kTerritoryAreaRows = 8;
constexpr std::size_t kTerritoryContinents = 6;
// The codes pair index by index with kContinentNames, so the two arrays must keep the same order.
constexpr std::array<const char*, kTerritoryContinents> kCodes{"@NA", "@SA", "@EU",
                                                               "@OC", "@AS", "@AF"};
constexpr std::array<const char*, kTerritoryContinents> kContinentNames{
    "North America", "South America", "Europe", "Oceania", "Asia", "Africa"};

}  // namespace

const char* TimelineTerritorySearchVC::continentCode(std::size_t row) {
    // Returns null for row 6 and above, the state-list rows.
    return row < kTerritoryContinents ? kCodes[row] : nullptr;
}

const char* TimelineTerritorySearchVC::continentName(std::size_t row) {
    return row < kTerritoryContinents ? kContinentNames[row] : nullptr;
}

void TimelineTerritorySearchVC::loadView() {
    BaseTerritorySearchVC::loadView();
    // The capture is weak because the controller owns dismissBtn; with a strong capture the two
    // would keep each other alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    dismissBtn =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::cancel, [weak](auto&) {
            if (auto picker = std::dynamic_pointer_cast<TimelineTerritorySearchVC>(weak.lock())) {
                picker->dismissButton();
            }
        });
    navigationItem().setLeftBarButtonItem(dismissBtn);
}

void TimelineTerritorySearchVC::viewDidLoad() {
    BaseTerritorySearchVC::viewDidLoad();
    registerAreaCells();
    if (pickerOnTablet()) {
        setPreferredContentSize({400, 500});
    }
}

void TimelineTerritorySearchVC::viewWillAppear(bool animated) {
    BaseTerritorySearchVC::viewWillAppear(animated);
    // On a tablet the navigation bar is forced visible, without animation, each time the picker
    // appears.
    if (pickerOnTablet()) {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, false);
        }
    }
}

void TimelineTerritorySearchVC::dismissButton() {
    dismiss(true);
}

std::size_t TimelineTerritorySearchVC::numberOfRows(ui::TableView&, std::size_t section) {
    // The area section is given 8 fixed rows: six continents and two state lists.
    return countryListRows(section, kTerritoryAreaRows);
}

std::shared_ptr<ui::TableViewCell> TimelineTerritorySearchVC::cellForRow(
    ui::TableView& table, const ui::IndexPath& path) {
    return areaOrCountryCell(table, path);
}

void TimelineTerritorySearchVC::sendCountry(const std::optional<std::string>& name) {
    auto target = delegateIfAny();
    // Nothing is sent when there is no delegate or when the row gives no country name.
    if (!target || !name) {
        return;
    }
    // codeForName's result is passed along with the name the user saw, and remoteSearch is true.
    target->baseTerritorySearch(*this, codeForName(*name), *name, true);
}

void TimelineTerritorySearchVC::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    // The delegate dismisses the picker while it is told.
    const auto keep = shared_from_this();
    table.deselectRow(path, true);
    if (isSearching()) {
        // Returns before reloadData when no filtered list exists.
        if (!filteredCountries) {
            return;
        }
        sendCountry(countryNameAt(path.row, true));
    } else if (path.section == 0) {
        // The state-list rows push the state selector and skip the reload, since nothing has been
        // chosen yet.
        if (path.row == 6 || path.row == 7) {
            openStateSelector(path);
            return;
        }
        if (path.row < kTerritoryContinents) {
            if (auto target = delegateIfAny()) {
                target->baseTerritorySearch(*this, std::string(kCodes[path.row]),
                                            core::localized(kContinentNames[path.row]), true);
            }
        }
    } else {
        sendCountry(countryNameAt(path.row, false));
    }
    // There is no check mark to move here; the reload only refreshes the rows.
    table.reloadData();
}

}  // namespace riri
