#pragma once

namespace platform::location {

/// A geographic position on WGS84, in degrees.
struct Coordinate {
    double latitude = 0.0;
    double longitude = 0.0;

    friend constexpr bool operator==(const Coordinate&, const Coordinate&) = default;
};

/// A circle on the ground: centre and radius in metres.
struct CircularRegion {
    Coordinate center;
    double radius = 0.0;
    friend constexpr bool operator==(const CircularRegion&, const CircularRegion&) = default;
};

}  // namespace platform::location
