/*
 * Registers the settings and information popovers with the main storyboard. Each popover is
 * registered as a scene that wraps a new instance in its own navigation controller. A popover
 * segue from the detail map's class instantiates that scene. The segues the two popovers perform
 * themselves, the zone picker and the advanced settings, are then registered against their class
 * names.
 */
#include "tablet/settings/settings_popovers.hpp"

#include <memory>

#include "alerts/settings_segues.hpp"
#include "app/main_storyboard.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/settings/ipad_info_view_controller.hpp"
#include "tablet/settings/ipad_settings.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {

/// The detail map's class, named rather than included: the popovers need none of it.
constexpr const char* kDetailClass = "iPadDetailViewController";

template <class Popover>
void registerPopover(const char* scene, ui::Segue<> segue) {
    // Each instantiation of the scene makes a fresh popover inside a new navigation controller;
    // nothing is shared between presentations.
    ui::Storyboard::registerScene(kMainStoryboard, scene, [] {
        return std::static_pointer_cast<ui::ViewController>(
            ui::NavigationController::create(std::make_shared<Popover>()));
    });
    // The segue looks the scene up by name at perform time, so it depends on the scene
    // registration above.
    ui::Storyboard::registerSegue(kDetailClass, segue.identifier, ui::SegueKind::popover, [scene] {
        return ui::Storyboard::instantiate(kMainStoryboard, scene);
    });
}

}  // namespace

void registerSettingsPopovers() {
    registerPopover<iPadSettings>(kSettingsPopoverScene, kSettingsPopoverSegue);
    registerPopover<iPadInfoViewController>(kInfoPopoverScene, kInfoPopoverSegue);
    registerZoneSegue("iPadSettings");
    registerAdvancedSegue("iPadInfoViewController");
}

}  // namespace riri
