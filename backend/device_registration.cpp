/*
 * Turns a device registration and its alert zones into the flat name-to-text parameters sent to
 * the backend. registrationParameters fills the device fields first. Zone 1's fields follow with
 * no suffix, then each other zone's fields with its number as suffix, all added through
 * addZoneParameters.
 */
#include "backend/device_registration.hpp"

#include <charconv>

#include "platform/core/number_text.hpp"

namespace riri {

namespace {

constexpr const char* kDefaultAlertTone = "w-e_style";
constexpr float kSmallestVolume = 0.2f;

std::string flagText(bool value) {
    return value ? "1" : "0";
}

}  // namespace

std::string oneDecimalText(double value) {
    // Large enough for any finite double in fixed notation with one decimal; should formatting
    // fail, "0.0" is sent.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc()) {
        return "0.0";
    }
    return std::string(buffer, result.ptr);
}

// A volume of 0.5 is sent unchanged, while 0 or -1 is sent as 0.2.
float volumeToSend(float volume) {
    // A strict test: 0, negatives and not-a-number all fail it.
    return volume > 0.0f ? volume : kSmallestVolume;
}

void addZoneParameters(RequestParameters& parameters, const AlertZoneSettings& zone,
                       const std::string& suffix) {
    if (zone.magnitude) {
        // A magnitude of 5.8f widens to 5.8000001907 and is sent as "5.8".
        parameters["magnitude" + suffix] = oneDecimalText(static_cast<double>(*zone.magnitude));
    }
    if (zone.isCritical) {
        parameters["iscritical" + suffix] = flagText(*zone.isCritical);
    }
    if (zone.place) {
        parameters["place" + suffix] = *zone.place;
    }
    // A centre of exactly 0,0 counts as none, which leaves out lat, lon and the distance. The
    // distance is sent only with a centre, and a radius of 0 is left out too.
    const bool hasCentre =
        zone.coordinate && !(zone.coordinate->latitude == 0.0 && zone.coordinate->longitude == 0.0);
    if (hasCentre) {
        parameters["lat" + suffix] = platform::core::shortestDecimalText(zone.coordinate->latitude);
        parameters["lon" + suffix] =
            platform::core::shortestDecimalText(zone.coordinate->longitude);
        if (zone.radius && *zone.radius != 0) {
            parameters["locationdistance" + suffix] = std::to_string(*zone.radius);
        }
    }
}

RequestParameters registrationParameters(const DeviceRegistration& registration,
                                         const std::string& applicationVersion, bool runsOnMac) {
    RequestParameters parameters;
    parameters["apnToken"] = registration.apnToken;
    parameters["ver"] = applicationVersion;
    parameters["ismac"] = flagText(runsOnMac);
    parameters["osversion"] = oneDecimalText(static_cast<double>(registration.osVersion));
    parameters["iswatchuser"] = flagText(registration.isWatchUser);
    parameters["tz"] = registration.timeZone;
    parameters["cc"] = registration.countryCode;
    parameters["lang"] = registration.language;
    // An unset tone sends the default tone's name.
    parameters["apnsAlertTone"] = registration.alertTone.value_or(kDefaultAlertTone);
    parameters["apnsCriticalAlertVolume"] =
        oneDecimalText(static_cast<double>(volumeToSend(registration.criticalAlertVolume)));
    parameters["trc"] = std::to_string(registration.runCount);
    parameters["apnsDisabled"] = flagText(registration.pushDisabled);
    // The failure parameter is present only when the registration carries one.
    if (registration.failure) {
        parameters["failure"] = *registration.failure;
    }
    AlertZoneSettings zone1;
    zone1.place = registration.zone1Place;
    zone1.magnitude = registration.zone1Magnitude;
    zone1.coordinate = registration.zone1Coordinate;
    zone1.radius = registration.zone1Radius;
    zone1.isCritical = registration.zone1Critical;
    addZoneParameters(parameters, zone1, "");
    // otherZones holds zones 2 to 4, sent with suffixes "2" to "4". Each is sent only with both a
    // place and a magnitude, while zone 1's fields are added whenever each is set.
    for (int index = 0; index < 3; ++index) {
        const auto& zone = registration.otherZones[index];
        if (zone.place && zone.magnitude) {
            addZoneParameters(parameters, zone, std::to_string(index + 2));
        }
    }
    // Zero or a negative value leaves userSince out.
    if (registration.userSince > 0) {
        parameters["userSince"] = std::to_string(registration.userSince);
    }
    return parameters;
}

}  // namespace riri
