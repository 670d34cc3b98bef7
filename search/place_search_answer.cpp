/*
 * Turns a chosen place into a catalogue search around it, through three entry points: a device
 * place, a local-search suggestion and a places-service prediction. Each one reports through the
 * screen's showError, showErrorToast and searchAround callbacks, then calls completion with
 * whether a search was started. The two lookups are asynchronous, so their callbacks capture a
 * copy of the answer and its functions rather than this.
 */
#include "search/place_search_answer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "model/location_texts.hpp"
#include "platform/core/string_table.hpp"

namespace riri {

namespace core = platform::core;
namespace components = platform::components;
namespace location = platform::location;

bool PlaceSearchAnswer::usableCoordinate(location::Coordinate coordinate) {
    // Exactly (0, 0) is refused, as are NaN or infinite values; (0, 12.5) is accepted.
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude) &&
           !(coordinate.latitude == 0.0 && coordinate.longitude == 0.0);
}

std::string PlaceSearchAnswer::coordinateText(location::Coordinate coordinate) {
    location::Location place;
    place.coordinate = coordinate;
    // A negative horizontal accuracy marks the position as having no measured accuracy.
    place.horizontalAccuracy = -1.0;
    return latLongString(place);
}

void PlaceSearchAnswer::placeFound(const std::string& name, location::Coordinate coordinate,
                                   const Completion& completion) const {
    const bool usable = usableCoordinate(coordinate);
    if (usable) {
        // The search starts before the completion runs, so completion(true) always follows a
        // started search.
        searchAround(location::CircularRegion{coordinate, kRadiusMetres}, name);
    }
    if (completion) {
        completion(usable);
    }
}

void PlaceSearchAnswer::suggestionSelected(const components::LocalSearchCompletion& suggestion,
                                           const Completion& completion) const {
    components::LocalSearch().search(
        suggestion, [answer = *this, completion](std::vector<components::LocalSearchMapItem> items,
                                                 std::optional<core::Error> error) {
            bool started = false;
            if (error) {
                answer.showError(*error);
            } else if (!items.empty()) {
                const auto& placemark = items.front().placemark;
                // Only the first map item counts. A placemark region widens the search to at least
                // 50 km: a 2 km city region gives 50 km, while a 120 km region keeps 120 km.
                location::CircularRegion region{placemark.coordinate, kRadiusMetres};
                if (placemark.region) {
                    region = {placemark.region->center,
                              std::max(placemark.region->radius, kRadiusMetres)};
                }
                // A place without a name is described by its title, then its position, so the
                // search always says what it looks for.
                answer.searchAround(region, placemark.name.value_or(placemark.title.value_or(
                                                coordinateText(placemark.coordinate))));
                started = true;
            } else {
                // The place the person picked is nowhere to be found: say so.
                answer.showErrorToast(core::localized("cannot determine coordinates"));
            }
            if (completion) {
                completion(started);
            }
        });
}

void PlaceSearchAnswer::placeSelected(const std::string& title, const std::string& placeID,
                                      const components::AutocompleteSessionToken& token,
                                      const Completion& completion) const {
    // Only the name and the coordinate are fetched, under the caller's session token.
    components::PlacesClient::shared().fetchPlace(
        placeID, components::placeFieldName | components::placeFieldCoordinate, token,
        [answer = *this, title, completion](std::optional<components::PlaceDetails> place,
                                            std::optional<core::Error> error) {
            // Stays false on an error, a missing place or an unusable position, and each of these
            // shows its own message.
            bool started = false;
            if (error) {
                answer.showError(*error);
            } else if (!place) {
                answer.showErrorToast(core::localized("cannot determine coordinates"));
            } else if (!usableCoordinate(place->coordinate)) {
                answer.showErrorToast(core::localized("invalid location coordinates"));
            } else {
                // The name is the service's own, else the caller's title, else the position in
                // words when the title is empty.
                answer.searchAround(location::CircularRegion{place->coordinate, kRadiusMetres},
                                    place->name.value_or(
                                        title.empty() ? coordinateText(place->coordinate) : title));
                started = true;
            }
            if (completion) {
                completion(started);
            }
        });
}

}  // namespace riri
