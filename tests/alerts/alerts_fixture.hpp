#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/app_singleton.hpp"
#include "app/setting_values.hpp"
#include "app/zone_keys.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/core/text_format.hpp"
#include "platform/graphics/color.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/ui/side_effects.hpp"
#include "tests/app/app_state_fixture.hpp"

namespace riri::testing {

/// Whether the zone rows can be used, by the notification permission and the push switch, with
/// the footer the zone section shows.
struct PushUsableCase {
    platform::components::PermissionStatus permission;
    bool pushDisabled;
    const char* footer;
    bool usable;
};
inline constexpr PushUsableCase kPushUsableCases[] = {
    {platform::components::PermissionStatus::authorized, false, "criticalAlertFooter", true},
    {platform::components::PermissionStatus::authorized, true, "criticalAlertFooter", false},
    {platform::components::PermissionStatus::denied, false,
     "Notifications are OFF, check your Settings", false},
};

/// The application state against the backend stand-in, registered for pushes, with
/// notifications allowed (critical alerts not asked yet).
class AlertsTest : public AppStateTest {
  protected:
    static constexpr unsigned kAuthorizationWithCriticalAlerts = 55;

    void SetUp() override {
        AppStateTest::SetUp();
        defaults().set("State.deviceToken", "a1b2c3");
        permissions().setStatus(platform::components::Permission::notifications,
                                platform::components::PermissionStatus::authorized);
    }

    static platform::components::SystemPermissions& permissions() {
        return platform::components::SystemPermissions::shared();
    }

    std::string apiPath(const std::string& path) {
        return std::string(sim::BackendSimulator::kApiRoot) + path;
    }

    /// The colour name a label shows.
    static std::string colorName(const platform::graphics::Color& color) {
        return color.name().value_or(color.hexString());
    }

    static std::size_t selectionHaptics() {
        return platform::ui::SideEffects::shared().count("haptic.selection");
    }

    /// Gives a zone a place: `name` at (10 x zone, 5).
    void nameZone(std::int64_t zone, const std::string& name) {
        state().setZoneName(zone, name);
        state().setZoneCoordinate(
            zone, platform::location::Coordinate{10.0 * static_cast<double>(zone), 5.0});
    }
    /// Clears the four zones, then names those of `zones` "Zone <n>".
    void nameOnlyZones(const std::vector<std::int64_t>& zones) {
        for (std::int64_t zone = 1; zone <= 4; ++zone) {
            state().removeZoneKeys(zone);
        }
        for (auto zone : zones) {
            nameZone(zone, "Zone " + std::to_string(zone));
        }
    }

    /// Zone number to (place, magnitude) as stored locally and as the stand-in keeps them.
    std::map<int, std::pair<std::string, std::string>> localZones() {
        std::map<int, std::pair<std::string, std::string>> zones;
        for (int zone = 1; zone <= 4; ++zone) {
            if (auto name = textSetting(defaults(), zoneKey(zone, ZoneField::zoneName))) {
                zones[zone] = {
                    *name, platform::core::formatText("%.1f", {state().zoneMinMagnitude(zone)})};
            }
        }
        return zones;
    }
    std::map<int, std::pair<std::string, std::string>> backendZones() {
        std::map<int, std::pair<std::string, std::string>> zones;
        if (auto device = backend_.device(kVendorId)) {
            for (const auto& [zone, settings] : device->zones) {
                zones[zone] = {settings.at("place"), settings.at("magnitude")};
            }
        }
        return zones;
    }
};

}  // namespace riri::testing
