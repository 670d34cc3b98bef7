#pragma once

#include <vector>

#include "platform/map/multi_point.hpp"

namespace platform::map {

/// An open line through its points. Made with std::make_shared.
class Polyline : public MultiPoint {
  public:
    explicit Polyline(std::vector<location::Coordinate> coordinates)
        : MultiPoint(std::move(coordinates)) {}
};

}  // namespace platform::map
