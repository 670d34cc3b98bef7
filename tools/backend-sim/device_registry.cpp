/*
 * Keeps, under one mutex and keyed by device id, what registration and filter requests have sent.
 * registerDevice builds a whole record from a flat body in which the keys of zones 2 to 4 carry a
 * digit suffix. setFilter, unregister and the alert setters each change one part of a record in
 * place. Every setter writes through operator[], so a call for an unknown id creates a default
 * record. device returns a copy taken under the lock, never a reference into the map.
 */
#include "tools/backend-sim/device_registry.hpp"

namespace riri::sim {

namespace {

constexpr const char* kZoneKeys[] = {"magnitude", "iscritical", "place",
                                     "lat",       "lon",        "locationdistance"};

/// The keys of one zone in a body, their `suffix` taken off.
DeviceRecord::Parameters zoneOf(const DeviceRecord::Parameters& body, const std::string& suffix) {
    // Only keys present in the body are copied; with suffix "3", "place3" is looked up and stored
    // as "place".
    DeviceRecord::Parameters zone;
    for (const char* key : kZoneKeys) {
        if (auto found = body.find(key + suffix); found != body.end()) {
            zone[key] = found->second;
        }
    }
    return zone;
}

std::string udidOf(const DeviceRecord::Parameters& body) {
    auto found = body.find("udid");
    return found == body.end() ? std::string() : found->second;
}

}  // namespace

void DeviceRegistry::registerDevice(const DeviceRecord::Parameters& body) {
    DeviceRecord record;
    record.registration = body;
    for (int zone = 1; zone <= 4; ++zone) {
        // Zone 1 uses the bare keys ("place"); zones 2 to 4 use the suffixed ones ("place2" to
        // "place4").
        auto settings = zoneOf(body, zone == 1 ? "" : std::to_string(zone));
        if (settings.contains("place")) {
            record.zones[zone] = std::move(settings);
        }
    }
    // Only the exact text "1" disables push; any other value, such as "true", leaves it enabled.
    record.pushDisabled = body.contains("apnsDisabled") && body.at("apnsDisabled") == "1";
    if (auto tone = body.find("apnsAlertTone"); tone != body.end()) {
        record.alertTone = tone->second;
    }
    if (auto volume = body.find("apnsCriticalAlertVolume"); volume != body.end()) {
        record.criticalAlertVolume = volume->second;
    }
    std::lock_guard lock(mutex_);
    // Assignment replaces the whole record, so zones absent from this body are dropped. A body
    // without "udid" is stored under the empty id.
    devices_[udidOf(body)] = std::move(record);
}

void DeviceRegistry::setFilter(const std::string& udid, int zone,
                               const DeviceRecord::Parameters& body) {
    auto settings = zoneOf(body, "");
    std::lock_guard lock(mutex_);
    auto& device = devices_[udid];
    if (settings.contains("place")) {
        device.zones[zone] = std::move(settings);
    } else {
        device.zones.erase(zone);
    }
}

void DeviceRegistry::unregister(const std::string& udid) {
    std::lock_guard lock(mutex_);
    devices_[udid].pushDisabled = true;
}

void DeviceRegistry::setAlertTone(const std::string& udid, const std::string& tone) {
    std::lock_guard lock(mutex_);
    devices_[udid].alertTone = tone;
}

void DeviceRegistry::setCriticalAlertVolume(const std::string& udid, const std::string& volume) {
    std::lock_guard lock(mutex_);
    devices_[udid].criticalAlertVolume = volume;
}

std::optional<DeviceRecord> DeviceRegistry::device(const std::string& udid) const {
    std::lock_guard lock(mutex_);
    if (auto found = devices_.find(udid); found != devices_.end()) {
        return found->second;
    }
    return std::nullopt;
}

void DeviceRegistry::clear() {
    std::lock_guard lock(mutex_);
    devices_.clear();
}

}  // namespace riri::sim
