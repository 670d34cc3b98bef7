#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/backend-sim/device_registry.hpp"

namespace riri::sim {

/// The alert tone a device chose ("w-e_style" when it chose none or is unknown), which the
/// backend's pushes to it carry as their sound.
std::string alertToneOf(const std::optional<DeviceRecord>& device);

/// The pushes the backend sends a device that asks for a test ("u/testNotification"), in the
/// order sent: a normal notification, a time-sensitive one and a critical alert, so that the
/// user sees which kinds the device lets through. Each plays the device's tone; the critical
/// one at the device's critical-alert volume (1.0 when it set none).
std::vector<nlohmann::json> testNotifications(const std::optional<DeviceRecord>& device);

}  // namespace riri::sim
