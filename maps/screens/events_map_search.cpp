// The events map's catalogue searches and the answers of the catalogue's pickers: each turns
// a place, territory, agency or date range into a criterion of the world store, a forced load
// and, for a place or territory, a move to the searched area.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "maps/screens/events_map_controller.hpp"
#include "maps/screens/events_map_search_menu.hpp"
#include "model/location_texts.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace core = platform::core;
namespace location = platform::location;

namespace {

std::mutex& menuMutex() {
    static std::mutex mutex;
    return mutex;
}

EventsMapController::SearchMenu& searchMenu() {
    static EventsMapController::SearchMenu menu;
    return menu;
}

std::string coordinateText(const location::Coordinate& coordinate) {
    location::Location place;
    place.coordinate = coordinate;
    place.horizontalAccuracy = -1.0;
    return latLongString(place);
}

bool usableCoordinate(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) &&
           !(latitude == 0.0 && longitude == 0.0);
}

}  // namespace

void EventsMapController::setSearchMenu(SearchMenu menu) {
    std::lock_guard lock(menuMutex());
    searchMenu() = std::move(menu);
}

void EventsMapController::searchEvents(const std::any&) {
    SearchMenu menu;
    {
        std::lock_guard lock(menuMutex());
        menu = searchMenu();
    }
    if (menu) {
        menu(mapSelf());
        return;
    }
    // As the lists do: the search screens' menu scene, which finds the map as its presenter.
    if (platform::ui::Storyboard::hasScene("Storyboard7", "SearchMenu")) {
        if (auto scene = platform::ui::Storyboard::instantiate("Storyboard7", "SearchMenu")) {
            present(scene, true);
        }
    }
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

void EventsMapController::basePlaceSearchDidFind(const std::string& name, double latitude,
                                                 double longitude,
                                                 const PlaceSearchCompletion& completion) {
    if (!usableCoordinate(latitude, longitude)) {
        if (completion) {
            completion(false);
        }
        return;
    }
    searchByRegion(location::CircularRegion{{latitude, longitude}, kPlaceSearchRadius}, name);
    zoomToSearchArea();
    if (completion) {
        completion(true);
    }
}

void EventsMapController::basePlaceSearchDidSelect(
    const platform::components::LocalSearchCompletion& suggestion,
    const PlaceSearchCompletion& completion) {
    auto screen = mapSelf();
    platform::components::LocalSearch().search(
        suggestion,
        [screen, completion](std::vector<platform::components::LocalSearchMapItem> items,
                             std::optional<core::Error> error) {
            bool started = false;
            if (error) {
                screen->showError(*error);
            } else if (!items.empty()) {
                const auto& placemark = items.front().placemark;
                location::CircularRegion region{placemark.coordinate, kPlaceSearchRadius};
                if (placemark.region) {
                    region = {placemark.region->center,
                              std::max(placemark.region->radius, kPlaceSearchRadius)};
                }
                // A place without a name or title is described by its identifier (its
                // position), so the search it reports as started always starts.
                const std::string description = placemark.name.value_or(
                    placemark.title.value_or(coordinateText(placemark.coordinate)));
                screen->searchByRegion(region, description);
                screen->zoomToSearchArea();
                started = true;
            } else {
                // The place the person picked is nowhere to be found: say so.
                screen->showErrorToast(core::localized("cannot determine coordinates"));
            }
            if (completion) {
                completion(started);
            }
        });
}

void EventsMapController::basePlaceSearchDidSelectPlace(
    const std::string& title, const std::string& placeID,
    const platform::components::AutocompleteSessionToken& token,
    const PlaceSearchCompletion& completion) {
    auto screen = mapSelf();
    platform::components::PlacesClient::shared().fetchPlace(
        placeID, platform::components::placeFieldName | platform::components::placeFieldCoordinate,
        token,
        [screen, title, completion](std::optional<platform::components::PlaceDetails> place,
                                    std::optional<core::Error> error) {
            bool started = false;
            if (error) {
                screen->showError(*error);
            } else if (!place) {
                screen->showErrorToast(core::localized("cannot determine coordinates"));
            } else if (!usableCoordinate(place->coordinate.latitude, place->coordinate.longitude)) {
                screen->showErrorToast(core::localized("invalid location coordinates"));
            } else {
                const std::string description =
                    place->name.value_or(title.empty() ? coordinateText(place->coordinate) : title);
                screen->searchByRegion(
                    location::CircularRegion{place->coordinate, kPlaceSearchRadius}, description);
                screen->zoomToSearchArea();
                started = true;
            }
            if (completion) {
                completion(started);
            }
        });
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
