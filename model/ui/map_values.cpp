/*
 * Builds a distance-based map region, then moves its centre by one span. A 2-degree latitude span
 * moves the centre 2 degrees north.
 */
#include "model/ui/map_values.hpp"

namespace riri {

platform::map::CoordinateRegion shiftedRegion(platform::location::Coordinate center,
                                              double latitudinalMeters, double longitudinalMeters) {
    auto region =
        platform::map::coordinateRegionWithDistance(center, latitudinalMeters, longitudinalMeters);
    region.center.latitude += region.span.latitudeDelta;
    region.center.longitude += region.span.longitudeDelta;
    return region;
}

}  // namespace riri
