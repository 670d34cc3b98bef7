#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/intents/intent.hpp"
#include "platform/intents/intent_response.hpp"
#include "platform/intents/intents_extension.hpp"

namespace riri {

/// An intent of one of the application's classes from a host's JSON: {"class": name,
/// "parameters": {...}}. Throws std::invalid_argument for an unknown class or bad parameters.
std::shared_ptr<platform::intents::Intent> intentFromJson(const nlohmann::json& json);

/// A response as a host reads it: {"class", "code", "codeName", "parameters"}.
nlohmann::json responseToJson(const platform::intents::IntentResponse& response);
/// A response of one of the application's classes from such JSON ("code" a raw value).
/// Throws std::invalid_argument for an unknown class or code.
std::shared_ptr<platform::intents::IntentResponse> responseFromJson(const nlohmann::json& json);

/// Runs one step that the system asks of an intents extension, for the intent of
/// request["intent"], and waits for its answer:
///   "resolve" -> {"resolutions": {parameter: {"kind", "objects"}}} (empty when the handler
///                resolves nothing itself),
///   "confirm", "handle" -> {"response": ...},
///   "options" -> {"sections": [{"title", "items"}]}, "default" -> {"country": object|null}.
/// Throws std::invalid_argument when the handler does not serve the step for that intent.
nlohmann::json runIntentStep(platform::intents::IntentsExtension& extension,
                             const std::string& step, const nlohmann::json& request);

}  // namespace riri
