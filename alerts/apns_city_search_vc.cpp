/*
 * Runs the place picker for one alert zone. Its table has four fixed rows (whole country,
 * locality, region list, removal) followed by the place predictions. cellForRow draws each row
 * from the device placemark, the zone's remembered region and the predictions. didSelectRow hands
 * the choice to the zone row (delegate) through baseCitySearchDidFind or baseCitySearchDidSelect
 * and then goes back. A region takes a detour: the region-list segue makes this picker the
 * territory picker's delegate, and baseTerritorySearch stores the code under regionKey. On return,
 * viewDidAppear compares it with lastSetRegion, passes a new one to the zone and forgets it if the
 * save fails.
 */
#include "alerts/apns_city_search_vc.hpp"

#include "alerts/apns_territory_search_vc.hpp"
#include "alerts/settings_looks.hpp"
#include "alerts/zone_region_memory.hpp"
#include "app/app_singleton.hpp"
#include "app/setting_values.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "search/picker_styling.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
using platform::location::Coordinate;

namespace {

/// The region memory of a zone for which no region was chosen yet.
constexpr const char* kNoRegionYet = "-";

// Indices of the four fixed rows, matching kFixedRows; predictions start at row 4.
enum Row : std::size_t { wholeCountry = 0, locality = 1, regionList = 2, removal = 3 };

/// The country a placemark stands for as a region key ("US" when it names none).
std::string countryKey(const platform::location::Placemark& placemark) {
    // Example: a placemark with isoCountryCode "FR" gives "|FR"; a placemark without a code gives
    // "|US".
    return "|" + placemark.isoCountryCode.value_or("US");
}

}  // namespace

ApnsCitySearchVC::ApnsCitySearchVC() : defaults(AppSingleton::shared().defaults) {}

// Each zone number gets its own memory key.
std::string ApnsCitySearchVC::regionKey() const {
    return lastRegionKey(filterNo);
}

void ApnsCitySearchVC::viewDidLoad() {
    const std::string key = regionKey();
    // Seeding the no-region marker makes lastSetRegion equal to the stored value, so the first
    // viewDidAppear finds nothing new and does not send anything.
    if (!textSetting(*defaults, key)) {
        defaults->set(key, kNoRegionYet);
    }
    lastSetRegion = textSetting(*defaults, key);
    if (backBtn) {
        backBtn->setTintColor(pickerNavTint());
    }
    resultTable->registerCellClass<ui::TableViewCell>(kRegionCell, ui::TableViewCellStyle::value1);
    // The region cell class is registered before the base setup, so the value1 style with its
    // detail label is available for the region row.
    BaseCitySearchVC::viewDidLoad();
}

std::size_t ApnsCitySearchVC::numberOfRows(ui::TableView&, std::size_t) {
    // With no predictions the table shows only the four fixed rows.
    return (googleResults ? googleResults->size() : 0) + kFixedRows;
}

std::shared_ptr<ui::TableViewCell> ApnsCitySearchVC::cellForRow(ui::TableView& table,
                                                                const ui::IndexPath& indexPath) {
    const std::size_t row = indexPath.row;
    // Only the region row uses the value1 cell, which has a detail label for the remembered
    // region.
    auto cell = table.dequeueReusableCell(row == regionList ? kRegionCell : kPlaceCell, indexPath);
    auto text = cell->textLabel();
    auto detail = cell->detailTextLabel();
    // Cells are reused, so a detail text left over from an earlier row is cleared first.
    if (detail) {
        detail->setText(std::string());
    }
    auto setLook = [&](const std::string& shown, const char* color, bool selectable) {
        text->setText(shown);
        setNamedColor(*text, color);
        cell->setSelectionStyle(selectable ? ui::TableViewCellSelectionStyle::gray
                                           : ui::TableViewCellSelectionStyle::none);
    };
    const auto placemark = position.placemark();
    switch (row) {
        case wholeCountry:
        case locality: {
            // Without a placemark there is no name; otherwise row 0 takes the country and row 1
            // the locality.
            const auto& name = !placemark            ? std::nullopt
                               : row == wholeCountry ? placemark->country
                                                     : placemark->locality;
            // An empty locality would clear the zone: the row stays inert without one.
            if (placemark && (row == wholeCountry || (name && !name->empty()))) {
                setLook(name.value_or(""), "themedLabel", true);
            } else if (!placemark && row == locality) {
                // The first row already says that the place is not known: once is enough.
                setLook(std::string(), "labelDisabled", false);
            } else {
                setLook(core::localized("noLocationErrorMessage"), "labelDisabled", false);
            }
            break;
        }
        case regionList:
            setLook(core::localized("Countries and continents"), "darkLabel", true);
            if (detail) {
                // "-" only marks that no region was chosen yet; the row then shows none.
                const auto region = textSetting(*defaults, regionKey()).value_or("Mondo");
                detail->setText(region == kNoRegionYet
                                    ? std::string()
                                    : BaseCitySearchVC::internal2localized(region).value_or(""));
                setNamedColor(*detail, "themedLabel");
            }
            break;
        case removal:
            // For filterNo below 2 the removal row is blank and cannot be selected.
            if (filterNo < 2) {
                setLook(core::localized(""), "labelDisabled", false);
            } else {
                setLook("\u2702 " + core::localized("remove filter"), "darkLabel", true);
                text->setTextColor(graphics::Color::systemRed());
            }
            break;
        default: {
            // Prediction rows map to results by row minus 4; the bounds check covers the table
            // being drawn while the results change.
            const std::size_t index = row - kFixedRows;
            if (googleResults && index < googleResults->size()) {
                const auto& prediction = (*googleResults)[index];
                setLook(prediction.title, "darkLabel", true);
                if (detail) {
                    detail->setText(prediction.subtitle.value_or(""));
                    setNamedColor(*detail, "darkLabelSecondary");
                }
            }
            break;
        }
    }
    return cell;
}

void ApnsCitySearchVC::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    auto zone = delegate.lock();
    const auto placemark = position.placemark();
    const std::size_t row = indexPath.row;
    switch (row) {
        case wholeCountry:
            if (placemark && zone) {
                // The whole country is sent as its "|" country key with a zero coordinate.
                zone->baseCitySearchDidFind(*this, countryKey(*placemark), {}, Coordinate{0, 0});
            }
            // The picker goes back even if the zone row is gone, but only when a place was known.
            if (placemark) {
                popToSettings();
            }
            return;
        case locality: {
            // This matches the inert locality cell: with no placemark or an empty locality nothing
            // happens.
            if (!placemark || !placemark->locality || placemark->locality->empty()) {
                return;
            }
            // A locality replaces any region, so the memory is cleared; the next load seeds the
            // no-region marker again.
            defaults->remove(regionKey());
            const auto location = position.location();
            if (location && zone) {
                // Without a location fix the zone is not told, but the picker still goes back.
                zone->baseCitySearchDidFind(*this, *placemark->locality, {}, location->coordinate);
            }
            popToSettings();
            return;
        }
        case regionList:
            performSegue(kRegionSelectorSegue);
            return;
        case removal:
            if (filterNo < 2) {
                return;
            }
            // Removal forgets the region and sends an empty name with a zero coordinate to the
            // zone.
            defaults->remove(regionKey());
            if (zone) {
                zone->baseCitySearchDidFind(*this, "", {}, Coordinate{0, 0});
            }
            popToSettings();
            return;
        default: {
            const std::size_t index = row - kFixedRows;
            // Both the titles and the references must reach the index, or the tap is ignored.
            if (!googleResults || !googleReferences || index >= googleResults->size() ||
                index >= googleReferences->size()) {
                return;
            }
            defaults->remove(regionKey());
            if (zone) {
                // The prediction's reference and the session token go to the zone, which resolves
                // the place itself.
                zone->baseCitySearchDidSelect(*this, (*googleResults)[index].title,
                                              (*googleReferences)[index], token, {});
            }
            popToSettings();
            return;
        }
    }
}

void ApnsCitySearchVC::prepare(ui::StoryboardSegue& segue, const std::any& sender) {
    BaseCitySearchVC::prepare(segue, sender);
    if (auto regions = ui::destinationOf(segue, kRegionSelectorSegue)) {
        // The cast succeeds because this class derives from BaseTerritorySearchDelegate.
        regions->delegate =
            std::dynamic_pointer_cast<BaseTerritorySearchDelegate>(shared_from_this());
    }
}

void ApnsCitySearchVC::baseTerritorySearch(ui::ViewController&,
                                           const std::optional<std::string>& territoryCode,
                                           const std::optional<std::string>&, bool) {
    if (!territoryCode) {
        return;
    }
    // Codes that are already keys are stored as they are. Example: "Mondo" and "|FR" are stored
    // unchanged, while "FR" is stored as "|FR".
    const bool key = *territoryCode == "Mondo" || territoryCode->starts_with("|");
    defaults->set(regionKey(), key ? *territoryCode : "|" + *territoryCode);
}

void ApnsCitySearchVC::viewDidAppear(bool animated) {
    BaseCitySearchVC::viewDidAppear(animated);
    const std::string key = regionKey();
    const auto stored = textSetting(*defaults, key);
    // An unchanged memory, as on the first appearance after viewDidLoad, sends nothing.
    if (stored == lastSetRegion) {
        return;
    }
    lastSetRegion = stored;
    // A forgotten region is no choice: an empty name would remove the zone.
    if (!stored) {
        return;
    }
    if (auto zone = delegate.lock()) {
        // The completion copies the defaults pointer and the key, so it still works after the
        // picker has gone. A failed save removes the memory so the region is not shown as chosen.
        auto settings = defaults;
        zone->baseCitySearchDidFind(
            *this, *stored,
            [settings, key](bool saved) {
                if (!saved) {
                    settings->remove(key);
                }
            },
            Coordinate{0, 0});
    }
    // The picker goes back right after handing the region over, without waiting for the save.
    popToSettings();
}

void ApnsCitySearchVC::back() {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// Going back to settings is the same single pop as back.
void ApnsCitySearchVC::popToSettings() {
    back();
}

}  // namespace riri
