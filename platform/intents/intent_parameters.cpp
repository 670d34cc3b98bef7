/*
 * Keeps an intent's named parameters in a map from name to text or IntentObject, and writes them
 * into a keyed archive and back. Setting none erases the name, so an unset parameter is simply
 * absent. encode stores each value under its own name and the list of names under "$parameters".
 * decode reads only the listed names, so other keys in the archive are never taken as parameters.
 */
#include "platform/intents/intent_parameters.hpp"

#include <vector>

namespace platform::intents {

namespace {
constexpr const char* kNamesKey = "$parameters";
}

void IntentParameters::setText(const std::string& name, std::optional<std::string> value) {
    if (value) {
        // insert_or_assign replaces a value of either kind, so a text can replace an object under
        // the same name.
        values_.insert_or_assign(name, std::move(*value));
    } else {
        values_.erase(name);
    }
}

std::optional<std::string> IntentParameters::text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) {
        return std::nullopt;
    }
    // A name holding an object reads as no text.
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void IntentParameters::setObject(const std::string& name, std::optional<IntentObject> value) {
    if (value) {
        values_.insert_or_assign(name, std::move(*value));
    } else {
        values_.erase(name);
    }
}

std::optional<IntentObject> IntentParameters::object(const std::string& name,
                                                     const std::string& expectedClass) const {
    auto it = values_.find(name);
    if (it == values_.end()) {
        return std::nullopt;
    }
    const auto* value = std::get_if<IntentObject>(&it->second);
    // An object of another class reads as none, exactly like a missing one.
    if (!value || value->className() != expectedClass) {
        return std::nullopt;
    }
    return *value;
}

void IntentParameters::encode(core::KeyedArchiver& archive) const {
    std::vector<std::string> names;
    for (const auto& [name, value] : values_) {
        names.push_back(name);
        if (const auto* text = std::get_if<std::string>(&value)) {
            archive.encodeString(name, *text);
        } else {
            archive.encodeArchive(name, std::get<IntentObject>(value).archive());
        }
    }
    archive.encodeStringList(kNamesKey, names);
}

IntentParameters IntentParameters::decode(const core::KeyedUnarchiver& archive) {
    IntentParameters parameters;
    for (const auto& name :
         archive.decodeStringList(kNamesKey).value_or(std::vector<std::string>{})) {
        // Text is tried first. A name that is neither text nor a readable nested object is left
        // out.
        if (auto text = archive.decodeString(name)) {
            parameters.values_.insert_or_assign(name, std::move(*text));
        } else if (auto nested = archive.decodeArchive(name)) {
            // Passing the nested archive's own class lets any class through here; object() checks
            // the class when it is read.
            if (auto object = IntentObject::fromArchive(*nested, nested->className())) {
                parameters.values_.insert_or_assign(name, std::move(*object));
            }
        }
    }
    return parameters;
}

}  // namespace platform::intents
