#pragma once

#include <optional>
#include <string>

#include "platform/location/location.hpp"

namespace platform::location {

/// What reverse geocoding tells about a position; every text may be missing.
struct Placemark {
    std::optional<Location> location;
    std::optional<std::string> name;
    std::optional<std::string> isoCountryCode;  ///< "IT"
    std::optional<std::string> country;         ///< "Italy"
    std::optional<std::string> locality;        ///< "Milan"
    std::optional<std::string> administrativeArea;

    friend bool operator==(const Placemark&, const Placemark&) = default;
};

}  // namespace platform::location
