/*
 * Builds the event lists' territory filter as four table sections: the world row, the
 * distance-from-device row, the area rows, and the countries that BaseTerritorySearchVC lists and
 * searches. currentSelection holds the active region key and decides which row cellForRow
 * check-marks. didSelectRow updates it and tells the delegate with remoteSearch false, then
 * reloads the table so the mark moves. The distance cell reports radius changes back through
 * distanceCellDidChange, which replays a tap on its row. defaults and position must be set before
 * the table first builds its cells.
 */
#include "search/timeline_filter_territory_search_vc.hpp"

#include <array>

#include "platform/core/string_table.hpp"
#include "platform/ui/scene.hpp"
#include "search/picker_cells.hpp"
#include "search/picker_styling.hpp"
#include "search/region_keys.hpp"
#include "search/state_selector_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// kCountrySection (3) is also the number of fixed sections above the country list, which is why
// sectionsAboveCountries returns it.
enum Section : std::size_t { kWorldSection = 0, kDistanceSection, kAreaSection, kCountrySection };
// Six continent rows (0 to 5), followed by rows 6 and 7, which open the state selector instead of
// choosing a filter.
constexpr std::size_t kAreaRows = 8;
constexpr std::size_t kContinents = 6;
// These are the region keys stored in currentSelection and sent to the delegate. They pair index
// by index with kNames, so the two arrays must keep the same order.
constexpr std::array<const char*, kContinents> kKeys{"|Nordamerica", "|Sudamerica", "|Europa",
                                                     "|Oceania",     "|Asia",       "|Africa"};
// The English names are passed through core::localized before they reach the delegate.
constexpr std::array<const char*, kContinents> kNames{"North America", "South America", "Europe",
                                                      "Oceania",       "Asia",          "Africa"};

}  // namespace

TimelineFilterTerritorySearchVC::TimelineFilterTerritorySearchVC() {
    // Unlike the other pickers, this size is set for every device, not only when pickerOnTablet()
    // holds.
    setPreferredContentSize({400, 500});
}

const char* TimelineFilterTerritorySearchVC::continentKey(std::size_t row) {
    // Returns null for any row from 6 on, including the state-list rows.
    return row < kContinents ? kKeys[row] : nullptr;
}

void TimelineFilterTerritorySearchVC::viewDidLoad() {
    BaseTerritorySearchVC::viewDidLoad();
    registerAreaCells();
    // The World text is set once, when the cell is created, so reused world cells keep it without
    // being set again in cellForRow.
    tableView->registerCell(kWorldCell, [](const std::string& identifier) {
        auto cell =
            std::make_shared<ContinentCell>(ui::TableViewCellStyle::defaultStyle, identifier);
        cell->name->setText(core::localized("World"));
        return cell;
    });
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // defaults is read when a distance cell is created, so it must be assigned before the first
    // distance row is built. If the controller is already gone, the cell gets nullptr.
    tableView->registerCell(DistanceCell::kReuseIdentifier, [weak](const std::string& identifier) {
        auto picker = std::dynamic_pointer_cast<TimelineFilterTerritorySearchVC>(weak.lock());
        return std::make_shared<DistanceCell>(picker ? picker->defaults : nullptr,
                                              ui::TableViewCellStyle::defaultStyle, identifier);
    });
    setTitle(core::localized("latest data, by territory"));
}

void TimelineFilterTerritorySearchVC::loadView() {
    BaseTerritorySearchVC::loadView();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The capture is weak because the controller owns dismissBtn; a strong capture would keep both
    // alive.
    dismissBtn =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::cancel, [weak](auto&) {
            if (auto picker =
                    std::dynamic_pointer_cast<TimelineFilterTerritorySearchVC>(weak.lock())) {
                picker->cancel();
            }
        });
    navigationItem().setLeftBarButtonItem(dismissBtn);
}

void TimelineFilterTerritorySearchVC::cancel() {
    const auto keep = shared_from_this();  // the delegate may dismiss the picker
    // Both values are nullopt: the delegate is told that nothing was chosen.
    if (auto target = delegateIfAny()) {
        target->baseTerritorySearch(*this, std::nullopt, std::nullopt, false);
    }
    // A tablet's list keeps its filter picker up after a choice; a Cancel still leaves it.
    if (presentingViewController()) {
        dismiss(true);
    }
}

void TimelineFilterTerritorySearchVC::distanceCellDidChange(DistanceCell& cell) {
    if (!tableView) {
        return;
    }
    // A radius change counts as a tap on the distance row: it selects kNearDevice, reports the new
    // radius and reloads the table. A cell that is not in the table does nothing.
    if (auto path = tableView->indexPathForCell(cell)) {
        didSelectRow(*tableView, *path);
    }
}

std::size_t TimelineFilterTerritorySearchVC::sectionsAboveCountries() const {
    // The world, distance and area sections, numbered 0 to 2.
    return kCountrySection;
}

std::size_t TimelineFilterTerritorySearchVC::numberOfRows(ui::TableView&, std::size_t section) {
    // The world and distance sections hold one row each.
    return countryListRows(section, section == kAreaSection ? kAreaRows : 1);
}

std::optional<std::string> TimelineFilterTerritorySearchVC::titleForHeader(ui::TableView&,
                                                                           std::size_t section) {
    // While searching, every section gets the same title, since every row then shows a matching
    // country.
    if (isSearching()) {
        return core::localized("matching countries...");
    }
    switch (section) {
        case kWorldSection:
            return core::localized("all recent data (no filters)");
        case kDistanceSection:
            return core::localized("filter by distance");
        case kAreaSection:
            return core::localized("filter by area");
        default:
            return core::localized("filter by country");
    }
}

std::optional<double> TimelineFilterTerritorySearchVC::heightForRow(ui::TableView&,
                                                                    const ui::IndexPath& path) {
    // Only the distance row has a fixed height; nullopt leaves every other row, search results
    // included, at the table's default.
    if (!isSearching() && path.section == kDistanceSection) {
        return DistanceCell::kHeight;
    }
    return std::nullopt;
}

void TimelineFilterTerritorySearchVC::mark(ui::TableViewCell& cell, ui::Label& label, bool marked) {
    // Sets both the check mark and the label colour, so a reused cell never keeps a stale mark
    // from an earlier row.
    cell.setAccessoryType(marked ? ui::TableViewCellAccessoryType::checkmark
                                 : ui::TableViewCellAccessoryType::none);
    setNamedLabelColor(label, marked ? "themedLabel" : "darkLabel");
}

std::shared_ptr<ui::TableViewCell> TimelineFilterTerritorySearchVC::cellForRow(
    ui::TableView& table, const ui::IndexPath& path) {
    const bool searching = isSearching();
    // While searching, every row in every section is a country row, taken from the filtered list.
    if (searching || path.section == kCountrySection) {
        const std::string name = countryNameAt(path.row, searching).value_or("");
        auto cell = std::dynamic_pointer_cast<CountryCell>(countryCell(table, path, name));
        if (cell) {
            mark(*cell, *cell->country_name, currentSelection == codeForName(name));
        }
        return cell;
    }
    if (path.section == kWorldSection) {
        auto cell =
            std::dynamic_pointer_cast<ContinentCell>(table.dequeueReusableCell(kWorldCell, path));
        // With no selection at all, the world row carries the mark, since that means no filter.
        mark(*cell, *cell->name, !currentSelection || *currentSelection == regionkeys::kWorld);
        return cell;
    }
    if (path.section == kDistanceSection) {
        auto cell = std::dynamic_pointer_cast<DistanceCell>(
            table.dequeueReusableCell(DistanceCell::kReuseIdentifier, path));
        mark(*cell, *cell->radiusLabel, currentSelection == regionkeys::kNearDevice);
        // Without a location fix, the distance row and its radius control are disabled and the
        // label gets the disabled colour after mark has set it.
        const bool located = position.location().has_value();
        cell->setUserInteractionEnabled(located);
        static_cast<ui::Control&>(*cell->radiusControl).setEnabled(located);
        if (!located) {
            setNamedLabelColor(*cell->radiusLabel, "labelDisabled");
        }
        // Reset on every dequeue, because a reused cell has to report its changes back to this
        // picker.
        cell->delegate =
            std::dynamic_pointer_cast<TimelineFilterTerritorySearchVC>(shared_from_this());
        return cell;
    }
    if (path.section == kAreaSection) {
        // The area cells are dequeued under the row number written as text; for example, row 6
        // uses the identifier "6".
        auto cell = std::dynamic_pointer_cast<ContinentCell>(
            table.dequeueReusableCell(std::to_string(path.row), path));
        if (path.row < kContinents) {
            mark(*cell, *cell->name, currentSelection && *currentSelection == kKeys[path.row]);
        } else if (path.row < kAreaRows) {
            // Rows 6 and 7 show a disclosure indicator because tapping them pushes the state
            // selector instead of setting a filter.
            cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
        } else {
            mark(*cell, *cell->name, false);
        }
        return cell;
    }
    return BaseTerritorySearchVC::cellForRow(table, path);
}

void TimelineFilterTerritorySearchVC::selectCountry(const std::optional<std::string>& name) {
    // The selection is updated even when there is no delegate. A missing name clears it and
    // nothing is sent.
    currentSelection = name ? codeForName(*name) : std::nullopt;
    if (auto target = delegateIfAny(); target && name) {
        target->baseTerritorySearch(*this, currentSelection, *name, false);
    }
}

void TimelineFilterTerritorySearchVC::didSelectRow(ui::TableView& table,
                                                   const ui::IndexPath& path) {
    // The delegate may dismiss the picker while it is told.
    const auto keep = shared_from_this();
    table.deselectRow(path, true);
    // A tap while searching returns before reloadData, and does nothing at all when
    // filteredCountries is empty.
    if (isSearching()) {
        if (filteredCountries) {
            selectCountry(countryNameAt(path.row, true));
        }
        return;
    }
    switch (path.section) {
        case kWorldSection:
            currentSelection = regionkeys::kWorld;
            if (auto target = delegateIfAny()) {
                target->baseTerritorySearch(*this, std::string(regionkeys::kWorld),
                                            core::localized("World"), false);
            }
            break;
        case kDistanceSection:
            currentSelection = regionkeys::kNearDevice;
            if (auto target = delegateIfAny()) {
                // A fresh cell wakes with the stored radius (a reused one may not show it).
                const auto fresh = std::make_shared<DistanceCell>(defaults);
                target->baseTerritorySearchWithRadius(*this, fresh->radiusDescription());
            }
            break;
        case kAreaSection:
            // The state rows return before reloadData and leave currentSelection unchanged until
            // the state selector reports a choice.
            if (path.row == 6 || path.row == 7) {
                openStateSelector(path);
                return;
            }
            if (path.row < kContinents) {
                currentSelection = kKeys[path.row];
                if (auto target = delegateIfAny()) {
                    target->baseTerritorySearch(*this, std::string(kKeys[path.row]),
                                                core::localized(kNames[path.row]), false);
                }
            }
            break;
        default:
            selectCountry(countryNameAt(path.row, false));
            break;
    }
    // Reloading moves the check mark to the row just chosen.
    table.reloadData();
}

void TimelineFilterTerritorySearchVC::prepare(ui::StoryboardSegue& segue, const std::any& sender) {
    if (auto states = ui::destinationOf(segue, kStateSelectorSegue)) {
        // The state selector gets this picker's delegate, so its choice goes straight there, also
        // with remoteSearch false.
        states->delegate = delegate;
        states->remoteSearch = false;
        states->setCountryFromSender(sender);
        // The current selection is passed on only on phones; on a tablet the state selector starts
        // without one.
        if (!pickerOnTablet()) {
            states->currentSelection = currentSelection;
        }
    }
}

}  // namespace riri
