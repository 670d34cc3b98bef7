#pragma once

#include <memory>

#include "app/scenes.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The phone's tabs, in order: the event list first, the map second, the settings last.
/// Each tab is the scene that its screen registered.
struct MainTab {
    platform::ui::Scene<> scene;
    const char* title;
    const char* imageName;
};
inline constexpr MainTab kMainTabs[] = {
    {scenes::listTab, "Events", "list"},
    {scenes::mapTab, "Map", "map"},
    {scenes::tsunamiTab, "Tsunami", "tsunami"},
    {scenes::settingsTab, "Settings", "settings"},
};

/// Registers the root scenes ("root" for phones, "splitRoot" for tablets) when missing.
void registerMainStoryboard();
/// The root controller for the device's idiom: a tab bar controller on a phone, a split view
/// controller (master list, detail) on a tablet.
std::shared_ptr<platform::ui::ViewController> makeRootViewController();

}  // namespace riri
