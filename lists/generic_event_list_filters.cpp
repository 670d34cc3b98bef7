// The event list's filter answers and catalogue-search hooks: the territory and distance
// filters, the place, agency and date searches, and the voice-assistant donation.
#include <algorithm>
#include <cmath>

#include "app/shell_helpers.hpp"
#include "lists/generic_event_list_controller.hpp"
#include "lists/list_defaults.hpp"
#include "lists/recent_events_donation.hpp"
#include "lists/territory_picker_target.hpp"
#include "lists/world_list_filter.hpp"
#include "platform/core/case_mapping.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/intents/interaction.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {

// Keeps the list's territory and magnitude filters in listDefaults, refilters the rows, and
// forwards place-search, agency-browser and date-range picker callbacks to the controller's search
// methods. Overloads that take a ui::ViewController& ignore it and call the overload without it.
// Button, segmented-control and haptic updates are queued on the main queue through a weak self,
// so a controller released before the block runs is skipped. After a local filter change the steps
// run as filterEvents, reloadTable, loadMoreIfListShort: rows are recomputed before the table asks
// for them, and only then is more fetched if few rows remain.
constexpr const char* kCountryKey = "Settings.map.worldlistcountry";
// Display name paired with kCountryKey; it also feeds sectionHeaderCountryString and is removed
// for the kWorld code.
constexpr const char* kCountryLongKey = "Settings.map.worldlistcountry_long";
// Magnitude filter index; 0 is stored on reset, matching segment 0 of the segmented control.
constexpr const char* kMagnitudeFilterKey = "Settings.map.worldlistfilter";
// Territory code that gets no long name, no header suffix and no shortcut donation in
// baseTerritorySearch.
constexpr const char* kWorld = "Mondo";

// A nullopt value deletes the key, so a stale name from an earlier choice does not survive.
void storeOrRemove(const char* key, const std::optional<std::string>& value) {
    if (value) {
        listDefaults()->set(key, *value);
    } else {
        listDefaults()->remove(key);
    }
}

}  // namespace

bool GenericEventListController::updateSearchFilterButton() {
    // The button names the search the rows answer; the caller learns whether one is set.
    std::weak_ptr<GenericEventListController> weak = self();
    // The button is set later on the main queue from shownSearch_, while the return value reads
    // searchCriterionSet now; they differ while chosen criteria still await their answer.
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            list->searchFilterBtn->setSelected(list->shownSearch_.any());
        }
    });
    return searchCriterionSet();
}

void GenericEventListController::clearSearch() {
    // When clearPlaceCriteria reports false, the description and date search stay as they are and
    // nothing is reloaded.
    if (!clearPlaceCriteria()) {
        return;
    }
    eqs()->setSearchDescription(std::nullopt);
    eqs()->setSearch_byDate(std::nullopt);
    // Only a real clear reaches this refetch.
    loadEvents(true);
}

void GenericEventListController::showQuickActionTimeline(
    const std::optional<std::string>& countryCode) {
    // A given code replaces the stored territory, takes its long name from regionName and resets
    // the magnitude filter; with nullopt the territory already stored is applied again.
    if (countryCode) {
        listDefaults()->set(kCountryKey, *countryCode);
        listDefaults()->set(kCountryLongKey, regionName(*countryCode));
        resetMagnitudeFilter();
    }
    // With no stored long name, the header keeps its previous text rather than being cleared.
    if (auto name = listDefaults()->string(kCountryLongKey)) {
        sectionHeaderCountryString = name;
    }
    filterEvents();
    reloadTable();
    loadMoreIfListShort();
}

void GenericEventListController::resetMagnitudeFilter() {
    // The stored value changes at once; the control catches up on the main queue, and only if it
    // exists.
    listDefaults()->set(kMagnitudeFilterKey, std::int64_t{0});
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        auto list = weak.lock();
        if (list && list->segmentedControl) {
            list->segmentedControl->setSelectedSegmentIndex(0);
        }
    });
}

void GenericEventListController::filterDidChange() {
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        auto list = weak.lock();
        if (list && list->feedbackGenerator) {
            list->feedbackGenerator->selectionChanged();
        }
    });
    // Haptic feedback is queued, but the refilter and reload run synchronously in the caller.
    filterEvents();
    reloadTable();
    loadMoreIfListShort();
}

void GenericEventListController::prepareFilterPicker(ui::StoryboardSegue& segue) {
    auto destination = segue.destination();
    // A picker wrapped in a navigation controller is reached through its top view controller.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(destination)) {
        destination = navigation->topViewController();
    }
    // Any other destination gets no delegate and no current selection.
    if (auto picker = std::dynamic_pointer_cast<TerritoryPickerTarget>(destination)) {
        picker->setPickerDelegate(self());
        picker->setCurrentSelection(listDefaults()->string(kCountryKey));
    }
}

// Refiltering is left to callers; this only drops both keys and the header suffix.
void GenericEventListController::clearTerritoryFilter() {
    listDefaults()->remove(kCountryKey);
    listDefaults()->remove(kCountryLongKey);
    sectionHeaderCountryString.reset();
}

void GenericEventListController::baseTerritorySearch(
    const std::optional<std::string>& territoryCode, const std::optional<std::string>& description,
    bool remoteSearch) {
    // On a phone any presented screen is dismissed; elsewhere only remote searches dismiss it.
    if ((isPhone() || remoteSearch) && presentedViewController()) {
        dismiss(true);
    }
    if (!remoteSearch) {
        // A local territory filter applies to the unsearched list, so an active search is cleared
        // first.
        if (searchCriterionSet()) {
            clearSearch();
        }
        // A nullopt code still leaves that search cleared, but stores no territory.
        if (!territoryCode) {
            return;
        }
        listDefaults()->set(kCountryKey, *territoryCode);
        if (*territoryCode == kWorld) {
            listDefaults()->remove(kCountryLongKey);
        } else {
            // An empty description is present, so it is stored as the long name, yet the header
            // suffix below is reset for it.
            storeOrRemove(kCountryLongKey, description);
        }
        if (!description || description->empty() || *territoryCode == kWorld) {
            sectionHeaderCountryString.reset();
        } else {
            sectionHeaderCountryString = description;
        }
        filterEvents();
        reloadTable();
        loadMoreIfListShort();
    } else {
        // Both values are passed on even when nullopt; only a present code goes on to the
        // donation.
        searchByTerritoryCode(territoryCode, description);
        if (!territoryCode) {
            return;
        }
    }
    // Both paths reach this; a local pick with an empty description is still donated.
    if (description && territoryCode && *territoryCode != kWorld) {
        donateRecentEventsShortcut(*territoryCode, *description);
    }
}

void GenericEventListController::baseTerritorySearch(
    ui::ViewController&, const std::optional<std::string>& territoryCode,
    const std::optional<std::string>& description, bool remoteSearch) {
    baseTerritorySearch(territoryCode, description, remoteSearch);
}

void GenericEventListController::baseTerritorySearchWithRadius(ui::ViewController&,
                                                               const std::string& description) {
    baseTerritorySearchWithRadius(description);
}

void GenericEventListController::agencyBrowser(ui::ViewController&, const std::string& agency,
                                               const std::string& name) {
    agencyBrowserDidSelectAgency(agency, name);
}

void GenericEventListController::basePlaceSearchDidFind(
    ui::ViewController&, const std::string& name, const platform::location::Coordinate& coordinate,
    const PlaceSearchCompletion& completion) {
    basePlaceSearchDidFind(name, coordinate, completion);
}

void GenericEventListController::basePlaceSearchDidSelect(
    ui::ViewController&, const platform::components::LocalSearchCompletion& suggestion,
    const PlaceSearchCompletion& completion) {
    basePlaceSearchDidSelect(suggestion, completion);
}

void GenericEventListController::basePlaceSearchDidSelectPlace(
    ui::ViewController&, const std::string& title, const std::string& placeID,
    const platform::components::AutocompleteSessionToken& token,
    const PlaceSearchCompletion& completion) {
    basePlaceSearchDidSelectPlace(title, placeID, token, completion);
}

void GenericEventListController::baseTerritorySearchWithRadius(const std::string& description) {
    // Only phones dismiss here, unlike the remote branch of baseTerritorySearch.
    if (isPhone() && presentedViewController()) {
        dismiss(true);
    }
    clearTerritoryFilter();
    // eqs() is checked before searchCriterionSet here, unlike in baseTerritorySearch.
    if (eqs() && searchCriterionSet()) {
        clearSearch();
    }
    sectionHeaderCountryString = description;
    // The code "|current" stands for the radius search, with the description as both long name and
    // header.
    listDefaults()->set(kCountryKey, std::string("|current"));
    listDefaults()->set(kCountryLongKey, description);
    filterEvents();
    reloadTable();
    loadMoreIfListShort();
}

PlaceSearchAnswer GenericEventListController::placeSearchAnswer() {
    // The callbacks hold a strong reference, so the controller lives as long as the answer's
    // callbacks are kept.
    auto list = self();
    return {[list](const core::Error& error) { list->showError(error); },
            [list](const std::string& message) { list->showErrorToast(message); },
            [list](const platform::location::CircularRegion& region,
                   const std::string& description) { list->searchByRegion(region, description); }};
}

void GenericEventListController::basePlaceSearchDidFind(
    const std::string& name, const platform::location::Coordinate& coordinate,
    const PlaceSearchCompletion& completion) {
    // A fresh answer is built for each callback; the same applies to the two methods below.
    placeSearchAnswer().placeFound(name, coordinate, completion);
}

void GenericEventListController::basePlaceSearchDidSelect(
    const platform::components::LocalSearchCompletion& suggestion,
    const PlaceSearchCompletion& completion) {
    placeSearchAnswer().suggestionSelected(suggestion, completion);
}

void GenericEventListController::basePlaceSearchDidSelectPlace(
    const std::string& title, const std::string& placeID,
    const platform::components::AutocompleteSessionToken& token,
    const PlaceSearchCompletion& completion) {
    placeSearchAnswer().placeSelected(title, placeID, token, completion);
}

void GenericEventListController::agencyBrowserDidSelectAgency(const std::string& agency,
                                                              const std::string& name) {
    // Any presented screen is dismissed, whatever the device.
    if (presentedViewController()) {
        dismiss(true);
    }
    searchByAgency(agency, name);
}

void GenericEventListController::dateRangePickerDidPick(
    platform::components::DateRangePicker&, std::optional<core::DateInterval> interval) {
    // The picked interval may be nullopt; searchByDate runs with whatever is stored.
    eventTimelineInterval = interval;
    searchByDate();
}

void GenericEventListController::dateRangePickerDidCancel(platform::components::DateRangePicker&) {
    // Cancelling runs a date search with no interval rather than keeping the previous one.
    eventTimelineInterval.reset();
    searchByDate();
}

void GenericEventListController::donateRecentEventsShortcut(const std::string& territoryCode,
                                                            const std::string& countryName) {
    // When recentEventsShortcut yields nothing, no donation is made.
    if (auto intent = recentEventsShortcut(territoryCode, countryName)) {
        platform::intents::Interaction(*intent).donate();
    }
}

void GenericEventListController::applyWorldFilter(const WorldListFilter& filter) {
    auto result = filter.apply(quakes.get(), ieri, past);
    // The filter's result replaces the filtered rows and both display counts together.
    quakesFiltered = std::move(result.quakesFiltered);
    displayIeri = result.displayIeri;
    displayPast = result.displayPast;
    // The _fav copies take the same counts just applied.
    ieri_fav = displayIeri;
    past_fav = displayPast;
}

}  // namespace riri
