#pragma once

#include "platform/location/coordinate.hpp"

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
    /// The smallest rectangle that holds both.
    MapRect unionWith(const MapRect& other) const;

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
/// The coordinate of a map point.
location::Coordinate coordinateForMapPoint(MapPoint point);

}  // namespace platform::map
