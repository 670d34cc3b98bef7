#pragma once

#include <functional>
#include <string>

#include "platform/components/local_search.hpp"
#include "platform/components/places_client.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// Receiver of the catalogue's place search: the device's own place with its position, a
/// local-search suggestion, or a prediction of the places service. The completion, when
/// given, hears whether a search started; the place search closes itself.
class BasePlaceSearchDelegate {
  public:
    using Completion = std::function<void(bool)>;
    virtual ~BasePlaceSearchDelegate() = default;
    virtual void basePlaceSearchDidFind(platform::ui::ViewController& sender,
                                        const std::string& name,
                                        const platform::location::Coordinate& coordinate,
                                        const Completion& completion) = 0;
    virtual void basePlaceSearchDidSelect(
        platform::ui::ViewController& sender,
        const platform::components::LocalSearchCompletion& suggestion,
        const Completion& completion) = 0;
    virtual void basePlaceSearchDidSelectPlace(
        platform::ui::ViewController& sender, const std::string& title, const std::string& placeID,
        const platform::components::AutocompleteSessionToken& token,
        const Completion& completion) = 0;
};

}  // namespace riri
