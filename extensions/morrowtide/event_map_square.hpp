#pragma once

#include "platform/location/coordinate.hpp"
#include "platform/map/map_geometry.hpp"

namespace riri {

/// The square of the map that a pushed event is shown in: 650000 map points a side for an
/// epicentre in the box around Italy (latitudes 34.66 to 49.45, longitudes 1.1 to 21.62,
/// bounds included), 5000000 elsewhere; centred on the epicentre.
struct EventMapSquare {
    static constexpr double kNearSide = 650000.0;
    static constexpr double kFarSide = 5000000.0;

    static double side(platform::location::Coordinate epicentre);
    static platform::map::MapRect rect(platform::location::Coordinate epicentre);
};

}  // namespace riri
