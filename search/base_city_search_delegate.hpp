#pragma once

#include <functional>
#include <string>

#include "platform/components/places_client.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// Receiver of a city picker: a place found by name with its position, or a prediction of
/// the places service with the picker's session token (for the details request).
class BaseCitySearchDelegate {
  public:
    using Completion = std::function<void(bool)>;
    virtual ~BaseCitySearchDelegate() = default;
    virtual void baseCitySearchDidFind(platform::ui::ViewController& sender,
                                       const std::string& name, const Completion& completion,
                                       const platform::location::Coordinate& coordinate) = 0;
    virtual void baseCitySearchDidSelect(
        platform::ui::ViewController& sender, const std::string& title, const std::string& placeID,
        const platform::components::AutocompleteSessionToken& token,
        const Completion& completion) = 0;
};

}  // namespace riri
