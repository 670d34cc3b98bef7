/*
 * Converts between geographic coordinates and the flat Web Mercator map of kMapWorldSize points a
 * side, and does rectangle arithmetic on that map. The forward projection clamps latitude to the
 * map's edges. The inverse wraps x onto one world copy and turns y back into a latitude with
 * latitudeOfMapY, which coordinateRegionForMapRect also uses for a rectangle's edges.
 */
#include "platform/map/map_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::map {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// The inverse Mercator formula: y = 0 gives about 85.05, y = kMapWorldSize / 2 gives 0, and y =
// kMapWorldSize gives about -85.05.
double latitudeOfMapY(double y) {
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / kMapWorldSize))) * kDegrees;
}

}  // namespace

MapRect MapRect::unionWith(const MapRect& other) const {
    // A null rectangle contributes nothing, so a union can start from MapRect::null() and grow
    // point by point.
    if (isNull()) {
        return other;
    }
    if (other.isNull()) {
        return *this;
    }
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

bool MapRect::intersects(const MapRect& other) const {
    if (isNull() || other.isNull()) {
        return false;
    }
    // Uses <= so rectangles that only share an edge or a corner count as intersecting.
    return minX() <= other.maxX() && other.minX() <= maxX() && minY() <= other.maxY() &&
           other.minY() <= maxY();
}

MapPoint mapPointForCoordinate(location::Coordinate coordinate) {
    // Clamping keeps the log of the tangent finite, since it diverges at the poles.
    const double latitude =
        std::clamp(coordinate.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    const double phi = latitude / kDegrees;
    // Longitude 0 lands at kMapWorldSize / 2, as latitude 0 does for y. Longitude is not wrapped,
    // so 190 lands past the east edge.
    const double x = (coordinate.longitude + 180.0) / 360.0 * kMapWorldSize;
    const double y =
        (0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi)) *
        kMapWorldSize;
    return {x, y};
}

location::Coordinate coordinateForMapPoint(MapPoint point) {
    double x = std::fmod(point.x, kMapWorldSize);
    if (x < 0) {
        x += kMapWorldSize;
    }
    // The east edge is the west edge of the next copy; keep it as 180 when it is exact.
    const double longitude = point.x == kMapWorldSize ? 180.0 : x / kMapWorldSize * 360.0 - 180.0;
    return {latitudeOfMapY(point.y), longitude};
}

MapRect mapRectForCoordinateRegion(const CoordinateRegion& region) {
    const MapPoint topLeft =
        mapPointForCoordinate({region.center.latitude + region.span.latitudeDelta / 2,
                               region.center.longitude - region.span.longitudeDelta / 2});
    const MapPoint bottomRight =
        mapPointForCoordinate({region.center.latitude - region.span.latitudeDelta / 2,
                               region.center.longitude + region.span.longitudeDelta / 2});
    // min and abs keep the size positive whichever way the span's signs run.
    return {{std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y)},
            {std::abs(bottomRight.x - topLeft.x), std::abs(bottomRight.y - topLeft.y)}};
}

CoordinateRegion coordinateRegionForMapRect(const MapRect& rect) {
    const MapPoint middle = rect.center();
    const location::Coordinate center = coordinateForMapPoint(middle);
    const double north = latitudeOfMapY(rect.minY());
    const double south = latitudeOfMapY(rect.maxY());
    // The latitude span comes from the edges because Mercator stretches y unevenly, while the
    // longitude span is linear in width.
    return {center, {north - south, rect.size.width / kMapWorldSize * 360.0}};
}

double mapPointsPerMeterAtLatitude(double latitude) {
    const double clamped = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    // The equator's length on the WGS 84 ellipsoid. At latitude 0 this gives about 6.7 map points
    // per metre; at 60 degrees, where the cosine is 0.5, it gives about 13.4.
    const double metersAround = 2 * std::numbers::pi * 6378137.0;
    return kMapWorldSize / metersAround / std::cos(clamped / kDegrees);
}

MapRect mapRectForTile(std::int64_t x, std::int64_t y, std::int64_t z) {
    // z = 0 gives the whole world. z = 1 gives squares of half the world a side, and tile (1, 0)
    // is the north-east one.
    const double side = kMapWorldSize / std::exp2(static_cast<double>(z));
    return {{static_cast<double>(x) * side, static_cast<double>(y) * side}, {side, side}};
}

}  // namespace platform::map
