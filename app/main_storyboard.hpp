#pragma once

#include <memory>
#include <string>

#include "platform/ui/view_controller.hpp"

namespace riri {

/// The storyboard of the application's root screens.
inline constexpr const char* kMainStoryboard = "Main";

/// The phone's tabs, in order: the event list first, the map second, the settings last.
/// Each tab is the scene of its identifier when a screen registered one, else a placeholder
/// that names the tab.
struct MainTab {
    const char* identifier;
    const char* title;
    const char* imageName;
};
inline constexpr MainTab kMainTabs[] = {
    {"TabListNC", "Events", "list"},
    {"TabMapNC", "Map", "map"},
    {"TabTsunamiNC", "Tsunami", "tsunami"},
    {"TabSettingsNC", "Settings", "settings"},
};

/// A screen that is not part of this build yet: it shows its title in the middle.
class PlaceholderController : public platform::ui::ViewController {
  public:
    explicit PlaceholderController(std::string name);
    std::string className() const override { return "PlaceholderController"; }
    void loadView() override;

  private:
    std::string name_;
};

/// Registers the root scenes ("root" for phones, "splitRoot" for tablets) when missing.
void registerMainStoryboard();
/// The root controller for the device's idiom: a tab bar controller on a phone, a split view
/// controller (master list, detail) on a tablet.
std::shared_ptr<platform::ui::ViewController> makeRootViewController();

}  // namespace riri
