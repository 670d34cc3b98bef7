#pragma once

#include "app/scenes.hpp"

namespace riri {

/// The detail map's segues to the settings and information popovers.
inline constexpr platform::ui::Segue<> kSettingsPopoverSegue = scenes::settingsPopoverSegue;
inline constexpr platform::ui::Segue<> kInfoPopoverSegue{"infoPopoverSegue"};
/// Scenes of the main storyboard: a navigation controller topped by each popover.
inline constexpr const char* kSettingsPopoverScene = "iPadSettingsNC";
inline constexpr const char* kInfoPopoverScene = "iPadInfoNC";

/// Makes the settings and information popovers known to the main storyboard, with the
/// detail map's popover segues to them and the segues they perform themselves. Call at start;
/// calling again registers the same again.
void registerSettingsPopovers();

}  // namespace riri
