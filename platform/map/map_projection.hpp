#pragma once

#include <cmath>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/map/map_geometry.hpp"

namespace platform::map {

/// How map points land in a map view's space for one frame: the visible rectangle, the
/// map points per view point, and which copy of the world (the map repeats east and west)
/// is being drawn.
struct MapProjection {
    MapRect visible;
    double mapPointsPerPoint = 1;
    /// Added to every map point's x: a multiple of the world's width.
    double worldOffset = 0;

    graphics::Point point(MapPoint p) const {
        return {(p.x + worldOffset - visible.origin.x) / mapPointsPerPoint,
                (p.y - visible.origin.y) / mapPointsPerPoint};
    }
    double points(double mapPoints) const { return mapPoints / mapPointsPerPoint; }
    /// The visible rectangle in the current world copy's own points.
    MapRect visibleInWorld() const { return visible.offsetBy(-worldOffset, 0); }
    /// The same frame drawing another copy of the world.
    MapProjection shifted(double offset) const { return {visible, mapPointsPerPoint, offset}; }

    /// The offsets of the world copies that meet the visible rectangle.
    std::vector<double> worldOffsets() const {
        std::vector<double> offsets;
        const double first = std::floor(visible.minX() / kMapWorldSize);
        for (double k = first; k * kMapWorldSize < visible.maxX(); k += 1) {
            offsets.push_back(k * kMapWorldSize);
        }
        return offsets;
    }
};

}  // namespace platform::map
