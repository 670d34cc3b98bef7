#pragma once

namespace riri::host {

/// Registers every screen the application shows (storyboard scenes, popovers, hooks), as
/// the executable does before launching.
void registerApplicationScreens();

}  // namespace riri::host
