// The events map's catalogue searches and the answers of the catalogue's pickers: each turns
// a place, territory, agency or date range into a criterion of the world store, a forced load
// and, for a place or territory, a move to the searched area.
#include <algorithm>
#include <cmath>

#include "maps/screens/events_map_controller.hpp"
#include "maps/screens/events_map_search_menu.hpp"
#include "platform/core/string_table.hpp"
#include "search/catalog_search_menu.hpp"

namespace riri {

namespace core = platform::core;
namespace location = platform::location;

void EventsMapController::searchEvents(const std::any&) {
    catalogsearch::showSearchMenu(std::make_shared<EventsMapSearchHost>(mapSelf()));
}

// Catalogue searches -------------------------------------------------------------------------

// The criteria follow the shared rules of the catalogue search, with this map as the host.

void EventsMapController::searchByRegion(const std::optional<location::CircularRegion>& region,
                                         const std::optional<std::string>& description) {
    EventsMapSearchHost(mapSelf()).searchByRegion(region, description);
}

void EventsMapController::searchByAgency(const std::string& agency, const std::string& name) {
    EventsMapSearchHost(mapSelf()).searchByAgency(agency, name);
}

void EventsMapController::searchByTerritoryCode(const std::optional<std::string>& code,
                                                const std::optional<std::string>& description) {
    EventsMapSearchHost(mapSelf()).searchByTerritoryCode(code, description);
}

void EventsMapController::searchByMapBounds(location::Coordinate topLeftCorner,
                                            location::Coordinate bottomRightCorner,
                                            float minMagnitude) {
    EventsMapSearchHost(mapSelf()).searchByMapBounds(topLeftCorner, bottomRightCorner,
                                                     minMagnitude);
}

// Picker answers -----------------------------------------------------------------------------

PlaceSearchAnswer EventsMapController::placeSearchAnswer() {
    auto screen = mapSelf();
    return {[screen](const core::Error& error) { screen->showError(error); },
            [screen](const std::string& message) { screen->showErrorToast(message); },
            [screen](const location::CircularRegion& region, const std::string& description) {
                screen->searchByRegion(region, description);
                screen->zoomToSearchArea();
            }};
}

void EventsMapController::basePlaceSearchDidFind(const std::string& name, double latitude,
                                                 double longitude,
                                                 const PlaceSearchCompletion& completion) {
    placeSearchAnswer().placeFound(name, {latitude, longitude}, completion);
}

void EventsMapController::basePlaceSearchDidSelect(
    const platform::components::LocalSearchCompletion& suggestion,
    const PlaceSearchCompletion& completion) {
    placeSearchAnswer().suggestionSelected(suggestion, completion);
}

void EventsMapController::basePlaceSearchDidSelectPlace(
    const std::string& title, const std::string& placeID,
    const platform::components::AutocompleteSessionToken& token,
    const PlaceSearchCompletion& completion) {
    placeSearchAnswer().placeSelected(title, placeID, token, completion);
}

void EventsMapController::baseTerritorySearch(const std::optional<std::string>& territoryCode,
                                              const std::optional<std::string>& description, bool) {
    if (presentedViewController()) {
        dismiss(true);
    }
    searchByTerritoryCode(territoryCode, description);
    zoomToSearchArea();
}

void EventsMapController::agencyBrowserDidSelectAgency(const std::string& agency,
                                                       const std::string& name) {
    if (presentedViewController()) {
        dismiss(true);
    }
    searchByAgency(agency, name);
}

void EventsMapController::dateRangePickerDidPick(platform::components::DateRangePicker&,
                                                 std::optional<core::DateInterval> interval) {
    eventTimelineInterval = interval;
    applyDateRangeSearch();
}

void EventsMapController::dateRangePickerDidCancel(platform::components::DateRangePicker&) {
    eventTimelineInterval.reset();
    applyDateRangeSearch();
}

}  // namespace riri
