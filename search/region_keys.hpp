#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace riri {

/// The region keys that the lists' filter, the alert zones and the territory pickers
/// exchange: "Mondo" (the world), "Italia", "|" and a continent ("|Europa"), "|L48" (the
/// lower 48 United States), "|current" (near the device), "|" and an ISO country code, a bare
/// country or state code. The catalogue search has its own continent codes ("@EU").
namespace regionkeys {
inline constexpr const char* kWorld = "Mondo";
inline constexpr const char* kItaly = "Italia";
inline constexpr const char* kLower48 = "|L48";
inline constexpr const char* kNearDevice = "|current";
}  // namespace regionkeys

/// The text shown for a region key: none for none; a key of up to two characters, or any
/// key without "|" other than "Mondo" and "Italia", unchanged; the localized names of the
/// world, Italy, the continents and the lower 48 states; for "|" and a country code the
/// current locale's name of that country (renamed as the device's region wants it); for
/// "|" and a state code the state's name. A key whose place has no name comes back as it is.
std::optional<std::string> internal2localized(const std::optional<std::string>& key);

}  // namespace riri
