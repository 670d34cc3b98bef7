#pragma once

namespace riri {

/// Registers the list screens with the storyboards: the world list as the phone's first tab
/// ("TabListNC" of the main storyboard) and the extras screen ("TabExtraNC"). Registered
/// scenes are kept; call again after the interface layer was reset.
void registerListScenes();

}  // namespace riri
