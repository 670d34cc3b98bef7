#pragma once

namespace riri {

/// Registers the list screens with the storyboards: the world list as the phone's first tab
/// ("TabListNC" of the main storyboard), the tsunami list as its tab ("TabTsunamiNC") with
/// the tsunami detail that the lists' previews open, and the extras screen ("TabExtraNC").
/// Registered scenes are kept; call again after the interface layer was reset.
void registerListScenes();

}  // namespace riri
