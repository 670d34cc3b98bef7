#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/location/location.hpp"
#include "platform/location/placemark.hpp"

namespace platform::location {

/// Reverse geocoding offline: the country (code and name) from the country polygons, the
/// locality from the nearest populated place within 50 km (otherwise none), both from the
/// application's gazetteer (`Gazetteer::shared()`, which tests point elsewhere). Missing data
/// give no placemark.
class Geocoder {
  public:
    using Completion = std::function<void(std::optional<std::vector<Placemark>> placemarks,
                                          std::optional<core::Error> error)>;
    static constexpr double kMaximumLocalityDistance = 50000.0;

    /// Answers on a later main-queue turn: one placemark, or none (an empty list) where no
    /// country holds the point.
    void reverseGeocodeLocation(const Location& location, Completion completion);
    /// The answer itself, at once.
    static std::vector<Placemark> placemarksAt(const Location& location);
};

}  // namespace platform::location
