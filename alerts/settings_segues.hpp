#pragma once

#include <string>

#include "platform/ui/scene.hpp"

// Segues that several settings screens share, registered for one screen class at a time.
namespace riri {

class AdvancedSettingsVC;
class ApnsCitySearchVC;
class WebViewController;

/// The zone place picker, pushed; the sender is the zone's cell.
inline constexpr platform::ui::Segue<ApnsCitySearchVC> kZoneSegue{"zoneSegue"};
/// The advanced settings, pushed.
inline constexpr platform::ui::Segue<AdvancedSettingsVC> kAdvancedSegue{"advancedSegue"};
/// The about and the support pages, pushed.
inline constexpr platform::ui::Segue<WebViewController> kAboutSegue{"aboutSegue"};
inline constexpr platform::ui::Segue<WebViewController> kSupportSegue{"supportSegue"};

/// kZoneSegue, with the picker's own region list.
void registerZoneSegue(const std::string& sourceClass);

/// kAdvancedSegue.
void registerAdvancedSegue(const std::string& sourceClass);

}  // namespace riri
