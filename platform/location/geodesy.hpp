#pragma once

#include "platform/location/coordinate.hpp"

namespace platform::location {

/// The geodesic distance in metres between two positions on the WGS84 ellipsoid, as the
/// platform's locations report it. Invalid coordinates (NaN, latitude beyond ±90) give NaN.
double distanceMeters(const Coordinate& from, const Coordinate& to);

}  // namespace platform::location
