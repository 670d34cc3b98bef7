#pragma once

#include <string_view>

#include "platform/location/coordinate.hpp"
#include "platform/map/coordinate_region.hpp"
#include "platform/map/map_geometry.hpp"

namespace riri {

/// A map point held as a value, as weighted point tables key them (two doubles, x then y;
/// type encoding "{?=dd}").
struct MapPointValue {
    platform::map::MapPoint mapPoint;

    static constexpr std::string_view objCType = "{?=dd}";

    friend bool operator==(const MapPointValue&, const MapPointValue&) = default;
    friend bool operator<(const MapPointValue& a, const MapPointValue& b) {
        return a.mapPoint.x != b.mapPoint.x ? a.mapPoint.x < b.mapPoint.x
                                            : a.mapPoint.y < b.mapPoint.y;
    }
};

inline MapPointValue valueWithMKMapPoint(platform::map::MapPoint point) {
    return MapPointValue{point};
}

/// The region spanning the two distances around `center`, with its centre then moved by
/// its own span (north by the latitude span, east by the longitude span); the span stays.
platform::map::CoordinateRegion shiftedRegion(platform::location::Coordinate center,
                                              double latitudinalMeters, double longitudinalMeters);

}  // namespace riri
