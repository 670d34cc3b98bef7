#include "platform/map/map_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::map {

MapRect MapRect::unionWith(const MapRect& other) const {
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

MapPoint mapPointForCoordinate(location::Coordinate coordinate) {
    const double latitude =
        std::clamp(coordinate.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    const double phi = latitude * std::numbers::pi / 180.0;
    const double x = (coordinate.longitude + 180.0) / 360.0 * kMapWorldSize;
    const double y =
        (0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi)) *
        kMapWorldSize;
    return {x, y};
}

location::Coordinate coordinateForMapPoint(MapPoint point) {
    const double longitude = point.x / kMapWorldSize * 360.0 - 180.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * point.y / kMapWorldSize);
    const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {latitude, longitude};
}

}  // namespace platform::map
