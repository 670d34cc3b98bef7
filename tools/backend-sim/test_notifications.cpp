/*
 * Builds the three test pushes for a device and the alert tone they play. The tone and the
 * critical-alert volume each come first from the device record's own field, then from its
 * registration map, and otherwise fall back to a default. testNotifications appends ".caf" to the
 * tone for all three pushes and sets a volume only on the critical one.
 */
#include "tools/backend-sim/test_notifications.hpp"

#include <cstdlib>

namespace riri::sim {

namespace {

constexpr const char* kDefaultTone = "w-e_style";

/// The critical-alert volume the device set, 1.0 for none or one out of (0, 1].
double criticalVolumeOf(const std::optional<DeviceRecord>& device) {
    // A set criticalAlertVolume field wins over the registration entry, even when it is empty. The
    // map is consulted only when the field is absent.
    std::optional<std::string> text;
    if (device) {
        text = device->criticalAlertVolume;
        if (!text) {
            if (auto kept = device->registration.find("apnsCriticalAlertVolume");
                kept != device->registration.end()) {
                text = kept->second;
            }
        }
    }
    if (!text || text->empty()) {
        return 1.0;
    }
    char* end = nullptr;
    // Anything but a whole number in (0, 1] falls back to 1.0: "0.5" gives 0.5, while "0.5x", "0"
    // and "1.5" all give 1.0.
    const double volume = std::strtod(text->c_str(), &end);
    return *end == '\0' && volume > 0.0 && volume <= 1.0 ? volume : 1.0;
}

nlohmann::json testPush(const std::string& body, const char* level, nlohmann::json sound) {
    return {{"aps",
             {{"alert", {{"title", "Riridodori"}, {"body", body}}},
              {"category", "newEventCategory"},
              {"interruption-level", level},
              {"sound", std::move(sound)}}}};
}

}  // namespace

std::string alertToneOf(const std::optional<DeviceRecord>& device) {
    // An empty alertTone field is treated like a missing one, and the registration entry is tried
    // next.
    if (device && device->alertTone && !device->alertTone->empty()) {
        return *device->alertTone;
    }
    if (device) {
        if (auto tone = device->registration.find("apnsAlertTone");
            tone != device->registration.end() && !tone->second.empty()) {
            return tone->second;
        }
    }
    return kDefaultTone;
}

std::vector<nlohmann::json> testNotifications(const std::optional<DeviceRecord>& device) {
    // With no device record, every push plays "w-e_style.caf".
    const std::string sound = alertToneOf(device) + ".caf";
    return {testPush("Test notification (normal)", "active", sound),
            testPush("Test notification (time-sensitive)", "time-sensitive", sound),
            testPush("Test notification (critical alert)", "critical",
                     {{"critical", 1}, {"name", sound}, {"volume", criticalVolumeOf(device)}})};
}

}  // namespace riri::sim
