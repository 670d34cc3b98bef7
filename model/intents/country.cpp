/*
 * Builds Country intent objects, always tagged with kClassName, and recovers them from generic
 * objects or archives only when that class name matches; anything else yields no country.
 */
#include "model/intents/country.hpp"

namespace riri {

Country::Country(std::optional<std::string> identifier, std::string displayString,
                 std::optional<std::string> pronunciationHint)
    : IntentObject(kClassName, std::move(identifier), std::move(displayString),
                   std::move(pronunciationHint)) {}

std::optional<Country> Country::fromObject(const platform::intents::IntentObject& object) {
    if (object.className() != kClassName) {
        return std::nullopt;
    }
    return Country(object.identifier(), object.displayString(), object.pronunciationHint());
}

std::optional<Country> Country::fromArchivedData(const platform::core::PlistData& bytes) {
    auto object = IntentObject::fromArchivedData(bytes, kClassName);
    return object ? fromObject(*object) : std::nullopt;
}

}  // namespace riri
