/*
 * Binds the shared outlets to the application's defaults and the default notification centre.
 */
#include "alerts/settings_outlets.hpp"

#include "app/app_singleton.hpp"

namespace riri {

SettingsOutlets::SettingsOutlets()
    : defaults(AppSingleton::shared().defaults),
      nc(platform::core::NotificationCenter::defaultCenter()) {}

}  // namespace riri
