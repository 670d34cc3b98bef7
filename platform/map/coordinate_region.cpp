#include "platform/map/coordinate_region.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::map {

CoordinateRegion coordinateRegionWithDistance(location::Coordinate center, double latitudinalMeters,
                                              double longitudinalMeters) {
    const double latitudeDelta = latitudinalMeters / kMetersPerDegree;
    const double cosine = std::cos(center.latitude * std::numbers::pi / 180.0);
    // At a pole every meridian meets: any width east to west takes all of them.
    double longitudeDelta =
        longitudinalMeters == 0 ? 0.0 : std::copysign(360.0, longitudinalMeters);
    if (std::abs(cosine) > 1e-12) {
        longitudeDelta = longitudinalMeters / (kMetersPerDegree * std::abs(cosine));
    }
    longitudeDelta = std::clamp(longitudeDelta, -360.0, 360.0);
    return CoordinateRegion{center, CoordinateSpan{latitudeDelta, longitudeDelta}};
}

}  // namespace platform::map
