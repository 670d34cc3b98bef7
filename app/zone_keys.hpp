#pragma once

#include <cstdint>
#include <string>

// The standard-defaults keys of the four alert zones: "Settings.apns.<field>" for zone 1,
// "Settings.apns2.<field>" to "Settings.apns4.<field>" for the others.
namespace riri {

enum class ZoneField { zoneName, zoneLat, zoneLon, zoneRadius, magnMin, isCritical };

inline constexpr std::int64_t kFirstZone = 1;
inline constexpr std::int64_t kLastZone = 4;
/// The place of a zone that covers the whole world.
inline constexpr const char* kWholeWorldZone = "Mondo";
inline constexpr float kZone1DefaultMagnitude = 5.8f;
inline constexpr float kOtherZoneDefaultMagnitude = 3.5f;

/// The name of a zone's field, the last part of its key ("magnMin").
const char* zoneFieldName(ZoneField field);
/// The key of one field of a zone (1 to 4).
std::string zoneKey(std::int64_t zone, ZoneField field);

}  // namespace riri
