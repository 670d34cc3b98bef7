#pragma once

#include "platform/graphics/geometry.hpp"
#include "platform/map/map_geometry.hpp"

namespace platform::map {

/// Where a marker writes a name on the map: a box in view points around a map point, which
/// keeps its size at every zoom. The base map's own names keep clear of it, so that the two
/// never run into each other.
struct WrittenName {
    MapPoint point;
    graphics::Rect box;  ///< relative to the point
    friend bool operator==(const WrittenName&, const WrittenName&) = default;
};

}  // namespace platform::map
