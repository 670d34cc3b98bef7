/*
 * Passes each zone and alert-volume operation to the application state it holds, one call per
 * method. Completions go to the state's save methods unchanged.
 */
#include "app/zone_operations.hpp"

#include "app/app_singleton.hpp"

namespace riri {

ZoneOperations::ZoneOperations(std::shared_ptr<AppSingleton> state) : state_(std::move(state)) {}

void ZoneOperations::saveAlertTone(const std::string& tone) const {
    state_->saveAlertTone(tone);
}

void ZoneOperations::enablePushNotifications() const {
    state_->enablePushNotifications();
}

void ZoneOperations::disablePushNotifications() const {
    state_->disablePushNotifications();
}

// Holds the shared state as it is at the time of the call; an instance made earlier keeps the
// state it was given.
ZoneOperations ZoneOperations::application() {
    return ZoneOperations(AppSingleton::sharedPointer());
}

// A new position object over the same state on each call.
DevicePosition ZoneOperations::position() const {
    return DevicePosition(state_);
}

// The reference points into the held state, so it stays valid only while this object or another
// holder keeps that state alive.
const std::shared_ptr<platform::core::UserDefaults>& ZoneOperations::defaults() const {
    return state_->defaults;
}

float ZoneOperations::minMagnitude(std::int64_t zone) const {
    return state_->zoneMinMagnitude(zone);
}

void ZoneOperations::setMinMagnitude(std::int64_t zone, float magnitude) const {
    state_->setZoneMinMagnitude(zone, magnitude);
}

// The completion is moved on; when it runs, and on which thread, is decided by the state's
// saveZonePlace.
void ZoneOperations::savePlace(std::int64_t zone, const std::optional<std::string>& name,
                               const std::optional<platform::location::Coordinate>& coordinate,
                               std::function<void(bool)> completion) const {
    state_->saveZonePlace(zone, name, coordinate, std::move(completion));
}

void ZoneOperations::saveMinMagnitude(std::int64_t zone, float magnitude,
                                      std::function<void(bool)> completion) const {
    state_->saveZoneMinMagnitude(zone, magnitude, std::move(completion));
}

// Unlike the other saves, radius and critical changes take no completion here.
void ZoneOperations::saveRadius(std::int64_t zone, std::int64_t radius) const {
    state_->saveZoneRadius(zone, radius);
}

void ZoneOperations::saveCritical(std::int64_t zone, bool isCritical) const {
    state_->saveZoneCritical(zone, isCritical);
}

void ZoneOperations::saveCriticalAlertVolume(float volume,
                                             std::function<void(bool)> completion) const {
    state_->saveCriticalAlertVolume(volume, std::move(completion));
}

void ZoneOperations::requestAuthorization() const {
    state_->requestAuthorization();
}

void ZoneOperations::showErrorToast(const std::string& message) const {
    state_->showErrorToast(message);
}

}  // namespace riri
