#pragma once

#include <functional>
#include <string>

#include "platform/components/local_search.hpp"
#include "platform/components/places_client.hpp"
#include "platform/core/error.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// The answer of a screen that runs catalogue searches (an event list, the events map) to the
/// place search: a found place, a local-search suggestion or a places-service prediction
/// becomes a search around the place, or says why it cannot. The screen gives what differs
/// (how it shows a failure, what it does besides searching); the steps are here.
struct PlaceSearchAnswer {
    using Completion = std::function<void(bool started)>;
    /// Radius of a search around a chosen place, and the least one kept from a search result.
    static constexpr double kRadiusMetres = 50'000.0;

    std::function<void(const platform::core::Error&)> showError;
    std::function<void(const std::string&)> showErrorToast;
    /// Starts the search around the place, described for the person.
    std::function<void(const platform::location::CircularRegion&, const std::string&)> searchAround;

    /// A place of the device, with its position: a search when the position is usable.
    void placeFound(const std::string& name, platform::location::Coordinate coordinate,
                    const Completion& completion) const;
    /// A suggestion of the local search: looked up, then searched around its region.
    void suggestionSelected(const platform::components::LocalSearchCompletion& suggestion,
                            const Completion& completion) const;
    /// A prediction of the places service: its position fetched, then searched around.
    void placeSelected(const std::string& title, const std::string& placeID,
                       const platform::components::AutocompleteSessionToken& token,
                       const Completion& completion) const;

    /// Neither the null island nor a position off the globe's numbers.
    static bool usableCoordinate(platform::location::Coordinate coordinate);
    /// The place's position in words, for a place without a name.
    static std::string coordinateText(platform::location::Coordinate coordinate);
};

}  // namespace riri
