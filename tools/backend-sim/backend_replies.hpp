#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace riri::sim {

/// Error codes that the backend puts into its reply envelope.
enum class BackendCode : int {
    ok = 0,
    payload = -1,
    invalidUdid = -4,
    noData = -5,
    invalidArgs = -6,
    missingArgs = -7,
    missingDeviceToken = -11,
    methodNotFound = -404,
};

/// {"error": {"code": 0}}: the reply of a request that went through.
nlohmann::json okEnvelope();

/// {"error": {"code": code, "message": message}}.
nlohmann::json errorEnvelope(BackendCode code, std::string_view message);

/// The API's nested event object made from a compact one: "_id", "agency", "intensity",
/// "location" (coordinates longitude first), "link", "launchMapUrl", "ot", "inferred".
nlohmann::json nestedEvent(const nlohmann::json& compact);

/// The two-letter continent code of a compact event's continent tag ("|Europa" -> "EU");
/// none for any other text.
std::optional<std::string> continentCode(std::string_view tag);

/// Compact JSON text; invalid UTF-8 in a catalogue text is replaced rather than refused.
std::string jsonText(const nlohmann::json& value);

/// An origin time as the API writes it: 2024-03-05T10:20:30.123+0000 (UTC, milliseconds).
std::string isoOriginTime(double secondsSince1970);

}  // namespace riri::sim
