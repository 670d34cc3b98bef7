#pragma once

#include <memory>
#include <vector>

#include "platform/map/multi_point.hpp"

namespace platform::map {

/// A closed area: its outer ring and the holes cut out of it. Made with std::make_shared.
class Polygon : public MultiPoint {
  public:
    explicit Polygon(std::vector<location::Coordinate> exterior,
                     std::vector<std::shared_ptr<Polygon>> interiorPolygons = {})
        : MultiPoint(std::move(exterior)), interiors_(std::move(interiorPolygons)) {}

    /// The holes.
    const std::vector<std::shared_ptr<Polygon>>& interiorPolygons() const { return interiors_; }

  private:
    std::vector<std::shared_ptr<Polygon>> interiors_;
};

}  // namespace platform::map
