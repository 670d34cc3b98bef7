#pragma once

#include <string>

// Segues that several settings screens share, registered for one screen class at a time.
namespace riri {

/// "zoneSegue": the zone place picker, pushed; with the picker's own region list.
void registerZoneSegue(const std::string& sourceClass);

/// "advancedSegue": the advanced settings, pushed (a placeholder while the scene is unknown).
void registerAdvancedSegue(const std::string& sourceClass);

}  // namespace riri
