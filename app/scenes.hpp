#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/scene.hpp"

namespace riri {

class EventDetailScreen;

/// The storyboard of the application's root screens.
inline constexpr const char* kMainStoryboard = "Main";

/// The scenes that screens of other folders open by name. Each folder registers its own at
/// start; the application checks then that every one of them is there.
namespace scenes {
using platform::ui::Scene;
inline constexpr Scene<> phoneRoot{kMainStoryboard, "root"};
inline constexpr Scene<> tabletRoot{kMainStoryboard, "splitRoot"};
inline constexpr Scene<> listTab{kMainStoryboard, "TabListNC"};
inline constexpr Scene<> mapTab{kMainStoryboard, "TabMapNC"};
inline constexpr Scene<> tsunamiTab{kMainStoryboard, "TabTsunamiNC"};
inline constexpr Scene<> settingsTab{kMainStoryboard, "TabSettingsNC"};
inline constexpr Scene<> tabletMaster{kMainStoryboard, "MasterNC"};
inline constexpr Scene<> tabletDetail{kMainStoryboard, "DetailVC"};
inline constexpr Scene<> extraTab{"Storyboard7", "TabExtraNC"};
inline constexpr Scene<> legendaSheet{"storyboard-addons", "LegendaSheet"};
/// The detail of one event, which the lists and the map open and preview.
inline constexpr Scene<EventDetailScreen> eventDetail{"Storyboard7", "EventDetailController"};
/// The tablet's bubble of a tsunami bulletin over the detail map: a navigation controller
/// topped by the bubble.
inline constexpr Scene<> tsunamiBubble{"Storyboard7-iPad", "tsunamiBubbleVC"};

/// The tablet detail map's segue to the settings popover, which a push also performs.
inline constexpr platform::ui::Segue<> settingsPopoverSegue{"settingsPopoverSegue"};

/// Every scene above: what the application needs registered before its first screen.
inline std::vector<std::pair<std::string, std::string>> required() {
    std::vector<std::pair<std::string, std::string>> names;
    for (const Scene<>& scene :
         {phoneRoot, tabletRoot, listTab, mapTab, tsunamiTab, settingsTab, tabletMaster,
          tabletDetail, extraTab, legendaSheet, tsunamiBubble}) {
        names.emplace_back(scene.storyboard, scene.identifier);
    }
    names.emplace_back(eventDetail.storyboard, eventDetail.identifier);
    return names;
}
}  // namespace scenes

}  // namespace riri
