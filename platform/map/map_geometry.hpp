#pragma once

#include <cstdint>

#include <limits>

#include "platform/location/coordinate.hpp"
#include "platform/map/coordinate_region.hpp"

namespace platform::map {

/// Points of the flat world map: Web Mercator on a square of 2^28 points, x eastwards from
/// longitude -180, y southwards from the top edge (latitude about 85.05).
inline constexpr double kMapWorldSize = 268435456.0;
/// The latitude of the map's top edge; the bottom edge is its negative.
inline constexpr double kMaxMercatorLatitude = 85.0511287798066;

struct MapPoint {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct MapSize {
    double width = 0;
    double height = 0;
    friend constexpr bool operator==(const MapSize&, const MapSize&) = default;
};

/// A rectangle of the map: origin at its top-left (north-west) corner.
struct MapRect {
    MapPoint origin;
    MapSize size;

    /// The whole world.
    static constexpr MapRect world() { return {{0, 0}, {kMapWorldSize, kMapWorldSize}}; }
    /// The empty rectangle that a union starts from: it adds nothing to a union.
    static constexpr MapRect null() {
        return {{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
                {0, 0}};
    }
    constexpr bool isNull() const {
        return origin.x == std::numeric_limits<double>::infinity() ||
               origin.y == std::numeric_limits<double>::infinity();
    }
    /// The smallest rectangle that holds both (a null rectangle counts for nothing).
    MapRect unionWith(const MapRect& other) const;
    /// The rectangle with `point` added.
    MapRect unionWith(MapPoint point) const { return unionWith(MapRect{point, {0, 0}}); }
    /// Whether the two overlap or touch.
    bool intersects(const MapRect& other) const;
    /// Grown by `dx` and `dy` on each side (shrunk for negative values).
    MapRect insetBy(double dx, double dy) const {
        return {{origin.x + dx, origin.y + dy}, {size.width - 2 * dx, size.height - 2 * dy}};
    }
    MapRect offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }

    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr MapPoint center() const {
        return {origin.x + size.width / 2, origin.y + size.height / 2};
    }
    bool contains(MapPoint point) const {
        return point.x >= minX() && point.x <= maxX() && point.y >= minY() && point.y <= maxY();
    }
    friend constexpr bool operator==(const MapRect&, const MapRect&) = default;
};

/// The map point of a coordinate; latitudes beyond the map's edges are clamped to them.
MapPoint mapPointForCoordinate(location::Coordinate coordinate);
/// The coordinate of a map point. Longitudes are taken into -180...180 (the map repeats east
/// and west); a point above or below the map gives a latitude towards the pole.
location::Coordinate coordinateForMapPoint(MapPoint point);

/// The rectangle whose corners are the region's corners.
MapRect mapRectForCoordinateRegion(const CoordinateRegion& region);
/// The region whose centre is the rectangle's centre and whose span covers the rectangle.
CoordinateRegion coordinateRegionForMapRect(const MapRect& rect);
/// Map points per metre along the ground at a latitude.
double mapPointsPerMeterAtLatitude(double latitude);
/// The square of the world that tile (x, y) of zoom level z covers: 2^z tiles a side.
MapRect mapRectForTile(std::int64_t x, std::int64_t y, std::int64_t z);

}  // namespace platform::map
