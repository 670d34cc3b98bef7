#pragma once

namespace riri {

/// Makes the tablet's screens known to the main storyboard: the split view's detail
/// ("DetailVC", the map detail), the bubbles it shows over its markers and its search popover
/// ("searchSegue"). Call before the root screen is made; calling again changes nothing.
void registerTabletScenes();

}  // namespace riri
