/*
 * Reads the fix and placemark from the held application state on each call, so answers follow that
 * state's current values; a position built without a state answers nullopt to both.
 */
#include "app/device_position.hpp"

#include "app/app_singleton.hpp"

namespace riri {

DevicePosition::DevicePosition(std::shared_ptr<AppSingleton> state) : state_(std::move(state)) {}

DevicePosition DevicePosition::application() {
    return DevicePosition(AppSingleton::sharedPointer());
}

std::optional<platform::location::Location> DevicePosition::location() const {
    return state_ ? state_->gpsLocation() : std::nullopt;
}

std::optional<platform::location::Placemark> DevicePosition::placemark() const {
    return state_ ? state_->gpsPlacemark() : std::nullopt;
}

}  // namespace riri
