#pragma once

#include <vector>

#include "platform/graphics/geometry.hpp"

namespace platform::map {

/// Where a callout stands, and how far the map's content moves first so that it stands there.
struct CalloutPlacement {
    graphics::Rect frame;
    /// Points the content moves by (the marker with it); zero when the map stays.
    graphics::Point pan;
};

/// What a callout keeps to, in the map's space: the map's bounds, and the views drawn over the
/// map (its bars and buttons), which would hide the callout and take its clicks.
struct CalloutRoom {
    graphics::Rect area;
    std::vector<graphics::Rect> covered;
};

/// Places a callout of `size` above `marker` (the marker's frame with its callout offset
/// applied) so that it points at the marker, keeps inside the area and stands clear of every
/// covered rectangle. It slides sideways first; when `mayPan`, the map may then move by the
/// shortest way that clears it. When nothing clears it, it stands over the marker as near as
/// the area allows, and the map stays.
CalloutPlacement placeCallout(graphics::Size size, const graphics::Rect& marker,
                              const CalloutRoom& room, bool mayPan);

}  // namespace platform::map
