#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/web_service.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// One alert zone as the backend stores it.
struct AlertZoneSettings {
    std::optional<std::string> place;
    std::optional<float> magnitude;
    std::optional<platform::location::Coordinate> coordinate;
    std::optional<std::int64_t> radius;  ///< kilometres
    std::optional<bool> isCritical;

    friend bool operator==(const AlertZoneSettings&, const AlertZoneSettings&) = default;
};

/// The device's whole push profile, as "u/register" sends it.
struct DeviceRegistration {
    std::string apnToken;  ///< "(null)" when the device holds no token
    std::int64_t userSince = 0;
    bool isWatchUser = false;
    std::string timeZone;
    std::string countryCode;
    float osVersion = 0.0f;
    std::string language;
    float zone1Magnitude = 0.0f;
    std::string zone1Place;
    std::optional<std::string> alertTone;
    float criticalAlertVolume = 0.0f;
    std::int64_t runCount = 0;
    bool pushDisabled = false;
    std::optional<std::string> failure;
    std::optional<platform::location::Coordinate> zone1Coordinate;
    std::optional<std::int64_t> zone1Radius;
    std::optional<bool> zone1Critical;
    /// Zones 2, 3 and 4 (index 0 is zone 2); a zone goes out only with a place and a magnitude.
    AlertZoneSettings otherZones[3];
};

/// The request body of a registration (without the common pairs): every key under its
/// condition, every value text. `applicationVersion` is the bundle's short version and
/// `runsOnMac` whether the process is a phone application running on a desktop.
RequestParameters registrationParameters(const DeviceRegistration& registration,
                                         const std::string& applicationVersion, bool runsOnMac);

/// The keys of one zone's settings, each under its rule, with `suffix` after every key
/// ("" for the zone filter and zone 1, "2" to "4" in a registration): "magnitude",
/// "iscritical", "place", "lat"/"lon" for a centre that is not 0, 0, "locationdistance" for a
/// radius other than 0 beside a centre.
void addZoneParameters(RequestParameters& parameters, const AlertZoneSettings& zone,
                       const std::string& suffix);

/// "%.1f" of the value widened to double, whatever the process locale.
std::string oneDecimalText(double value);
/// The volume of a request: values that are not greater than 0 (and not a number) become 0.2.
float volumeToSend(float volume);

}  // namespace riri
