/*
 * Converts intent parameters and intent objects between JSON and their in-memory form. Reading
 * walks each JSON member. Null is skipped and strings become text parameters. Objects become
 * IntentObjects whose class comes from their own "class" key, else from the objectClasses entry
 * for the parameter, else "IntentObject". Anything else throws std::invalid_argument. Writing
 * emits each object with its class and display string, plus only the optional keys that are set,
 * so a written object reads back with the same class.
 */
#include "platform/intents/intent_json.hpp"

#include <stdexcept>

namespace platform::intents {

namespace {

// An absent key and a null both read as none; any other non-string throws and names the key.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw std::invalid_argument(std::string("\"") + key + "\" must be a text");
    }
    return found->get<std::string>();
}

}  // namespace

IntentObject objectFromJson(const nlohmann::json& object, const std::string& defaultClass) {
    if (!object.is_object()) {
        throw std::invalid_argument("an intent object must be a JSON object");
    }
    auto display = optionalText(object, "displayString");
    if (!display) {
        throw std::invalid_argument("an intent object needs a \"displayString\"");
    }
    // For example, {"displayString":"Paris"} with defaultClass "IntentObject" gives that class, no
    // identifier and no hint.
    return IntentObject::ofClass(optionalText(object, "class").value_or(defaultClass),
                                 optionalText(object, "identifier"), *display,
                                 optionalText(object, "pronunciationHint"));
}

IntentParameters parametersFromJson(const nlohmann::json& object,
                                    const std::map<std::string, std::string>& objectClasses) {
    if (!object.is_object()) {
        throw std::invalid_argument("intent parameters must be a JSON object");
    }
    IntentParameters parameters;
    for (const auto& [name, value] : object.items()) {
        // A null value leaves the parameter absent, just as if the key were missing.
        if (value.is_null()) {
            continue;
        }
        if (value.is_string()) {
            parameters.setText(name, value.get<std::string>());
        } else if (value.is_object()) {
            auto known = objectClasses.find(name);
            parameters.setObject(
                name, objectFromJson(
                          value, known != objectClasses.end() ? known->second : "IntentObject"));
        } else {
            // Numbers, booleans and arrays all land here.
            throw std::invalid_argument("parameter \"" + name + "\" must be a text or an object");
        }
    }
    return parameters;
}

nlohmann::json objectToJson(const IntentObject& object) {
    nlohmann::json json{{"class", object.className()}, {"displayString", object.displayString()}};
    if (object.identifier()) {
        json["identifier"] = *object.identifier();
    }
    if (object.pronunciationHint()) {
        json["pronunciationHint"] = *object.pronunciationHint();
    }
    return json;
}

nlohmann::json parametersToJson(const IntentParameters& parameters) {
    // Starts as an empty object, so parameters with no values serialise as {} rather than as JSON
    // null.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, value] : parameters.values()) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            json[name] = *text;
        } else {
            json[name] = objectToJson(std::get<IntentObject>(value));
        }
    }
    return json;
}

}  // namespace platform::intents
