#pragma once

#include "platform/location/coordinate.hpp"

namespace platform::map {

/// The size of a map region in degrees.
struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    friend constexpr bool operator==(const CoordinateSpan&, const CoordinateSpan&) = default;
};

/// A map region: its centre and its span in degrees.
struct CoordinateRegion {
    location::Coordinate center;
    CoordinateSpan span;
    friend constexpr bool operator==(const CoordinateRegion&, const CoordinateRegion&) = default;
};

/// Metres along a meridian per degree of latitude, on a sphere of the WGS84 equatorial radius.
inline constexpr double kMetersPerDegree = 111319.49079327357;

/// The region around `center` that spans the given distances (signed metres) north to south
/// and west to east. The conversion is linear on a sphere: a degree of longitude shrinks
/// with the cosine of the centre's latitude (the longitude span is at most 360 degrees).
CoordinateRegion coordinateRegionWithDistance(location::Coordinate center, double latitudinalMeters,
                                              double longitudinalMeters);

}  // namespace platform::map
