#pragma once

#include <optional>

#include "platform/location/location.hpp"

namespace platform::location {

/// The device's position service. A freshly made manager already knows the last fix the
/// device obtained, for any user of the process.
class LocationManager {
  public:
    /// The most recent fix of the device; none before the first.
    std::optional<Location> location() const;

    /// Records the device's latest fix (the position source, and tests).
    static void setLastKnownLocation(std::optional<Location> location);
};

}  // namespace platform::location
