#pragma once

namespace riri {

/// Makes the map screens known to the storyboards: the map tab ("TabMapNC" of the main
/// storyboard, the events map in a navigation controller) and the legend sheet
/// ("LegendaSheet" of "storyboard-addons"). Call before the root screen is made; calling
/// again changes nothing.
void registerMapScreens();

}  // namespace riri
