#pragma once

#include "platform/map/multi_shape.hpp"
#include "platform/map/polyline.hpp"

namespace platform::map {

/// Several lines shown as one overlay. Made with std::make_shared.
class MultiPolyline : public MultiShape<Polyline> {
  public:
    using MultiShape::MultiShape;
    const std::vector<std::shared_ptr<Polyline>>& polylines() const { return shapes(); }
};

}  // namespace platform::map
