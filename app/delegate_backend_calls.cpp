// The backend requests that the application delegate makes through the application state.

#include "app/app_delegate.hpp"
#include "app/app_singleton.hpp"
#include "app/generic_app_delegate.hpp"

namespace riri {

namespace {
// Every automatic zone gets these same values whatever the place, is saved with isCritical false,
// and goes to saveZoneUpdate with 2 as its first argument.
constexpr float kAutomaticZoneMagnitude = 3.5f;
constexpr std::int64_t kAutomaticZoneRadius = 100;
}  // namespace

// The token may be nullopt and is passed on unchanged.
void GenericAppDelegate::registerDeviceWithBackend(const std::optional<std::string>& token) {
    AppSingleton::shared().registerDevice(token);
}

void GenericAppDelegate::saveAutomaticZone(const std::string& place) {
    AlertZoneSettings zone;
    zone.place = place;
    zone.magnitude = kAutomaticZoneMagnitude;
    zone.isCritical = false;
    zone.radius = kAutomaticZoneRadius;
    AppSingleton::shared().saveZoneUpdate(2, zone);
}

// Always passes true, so this call marks a zone critical and never clears it.
void AppDelegate::saveZoneCritical(std::int64_t zone) {
    AppSingleton::shared().saveZoneCritical(zone, true);
}

}  // namespace riri
