#include "hosts/riridodori/screens.hpp"

#include "alerts/advanced_settings_vc.hpp"
#include "alerts/settings_view_controller.hpp"
#include "app/main_storyboard.hpp"
#include "hosts/riridodori/device_token.hpp"
#include "lists/detail/event_detail_registration.hpp"
#include "lists/list_scenes.hpp"
#include "maps/screens/map_screens.hpp"
#include "tablet/master/ipad_eq_master_view_controller.hpp"
#include "tablet/settings/settings_popovers.hpp"
#include "tablet/tablet_scenes.hpp"

namespace riri::host {

void registerApplicationScreens() {
    riri::registerSettingsScreens();
    riri::registerListScenes();
    riri::registerAdvancedSettingsScreens();
    riri::registerEventDetailScreens();
    configureDeviceTokenFromEnvironment();
    riri::registerMapScreens();
    riri::registerTabletScenes();
    riri::registerSettingsPopovers();
    riri::registerMasterScenes();
    riri::registerMainStoryboard();
    // A screen whose registration went missing ends the start here, by name, rather than
    // the first time someone opens it.
    platform::ui::requireScenes(riri::scenes::required());
}

}  // namespace riri::host
