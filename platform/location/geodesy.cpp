/*
 * Computes the geodesic distance in metres between two coordinates on the WGS84 ellipsoid with
 * GeographicLib, and returns NaN instead of calling the solver when either point is invalid.
 */
#include "platform/location/geodesy.hpp"

#include <cmath>
#include <limits>

#include <GeographicLib/Geodesic.hpp>

namespace platform::location {

double distanceMeters(const Coordinate& from, const Coordinate& to) {
    // Latitude must be finite and within ±90; longitude only has to be finite.
    const auto valid = [](const Coordinate& c) {
        return std::isfinite(c.latitude) && std::isfinite(c.longitude) &&
               std::fabs(c.latitude) <= 90.0;
    };
    if (!valid(from) || !valid(to)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double distance = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude,
                                             to.longitude, distance);
    return distance;
}

}  // namespace platform::location
