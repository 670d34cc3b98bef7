#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "platform/intents/intent_object.hpp"
#include "platform/intents/intent_parameters.hpp"

namespace platform::intents {

/// Intent parameters as a host writes them: texts, and objects {"identifier",
/// "displayString", "pronunciationHint", "class"}. An object's class is its "class" key, else
/// the one `objectClasses` names for the parameter. Values of other kinds are refused with
/// std::invalid_argument, so a host learns what it sent wrong.
IntentParameters parametersFromJson(const nlohmann::json& object,
                                    const std::map<std::string, std::string>& objectClasses = {});
IntentObject objectFromJson(const nlohmann::json& object, const std::string& defaultClass);

nlohmann::json parametersToJson(const IntentParameters& parameters);
nlohmann::json objectToJson(const IntentObject& object);

}  // namespace platform::intents
