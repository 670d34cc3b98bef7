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
/// locality from the nearest populated place within 50 km (otherwise none). The data are the
/// files "countries-geocoder.geojson" and "places-geocoder.geojson" of the resource folder
/// "geodata" (or of the folder set with setDataFolder), read once on first use. Missing data
/// give no placemark.
class Geocoder {
  public:
    using Completion = std::function<void(std::optional<std::vector<Placemark>> placemarks,
                                          std::optional<core::Error> error)>;
    static constexpr double kMaximumLocalityDistance = 50000.0;
    static constexpr const char* kCountriesFile = "countries-geocoder";
    static constexpr const char* kPlacesFile = "places-geocoder";

    /// Answers on a later main-queue turn: one placemark, or none (an empty list) where no
    /// country holds the point.
    void reverseGeocodeLocation(const Location& location, Completion completion);
    /// The answer itself, at once.
    static std::vector<Placemark> placemarksAt(const Location& location);

    /// Reads the data from this folder instead (tests; the next lookup reloads).
    static void setDataFolder(std::optional<std::string> folder);
};

}  // namespace platform::location
