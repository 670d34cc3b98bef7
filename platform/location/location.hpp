#pragma once

#include "platform/core/date.hpp"
#include "platform/location/coordinate.hpp"

namespace platform::location {

/// One position fix. Accuracies, course and speed below 0 mean unknown. The defaults are those
/// of a location made from a coordinate alone: exact horizontally, everything else unknown.
struct Location {
    Coordinate coordinate;
    double altitude = 0.0;            ///< metres above sea level
    double horizontalAccuracy = 0.0;  ///< metres
    double verticalAccuracy = -1.0;   ///< metres
    double course = -1.0;             ///< degrees clockwise from true north
    double speed = -1.0;              ///< metres per second
    platform::core::Date timestamp;

    friend constexpr bool operator==(const Location&, const Location&) = default;
};

}  // namespace platform::location
