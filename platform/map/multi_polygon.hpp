#pragma once

#include "platform/map/multi_shape.hpp"
#include "platform/map/polygon.hpp"

namespace platform::map {

/// Several areas shown as one overlay. Made with std::make_shared.
class MultiPolygon : public MultiShape<Polygon> {
  public:
    using MultiShape::MultiShape;
    const std::vector<std::shared_ptr<Polygon>>& polygons() const { return shapes(); }
};

}  // namespace platform::map
