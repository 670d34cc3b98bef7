#pragma once

#include <optional>
#include <string>

#include "platform/intents/intent_object.hpp"

namespace riri {

/// A country as an intent value: its ISO code as identifier and its localized name as the
/// display string. Archives of it are read back only as a Country.
class Country : public platform::intents::IntentObject {
  public:
    static constexpr const char* kClassName = "Country";

    Country(std::optional<std::string> identifier, std::string displayString,
            std::optional<std::string> pronunciationHint);

    /// The country of a generic intent object of this class; none for another class.
    static std::optional<Country> fromObject(const platform::intents::IntentObject& object);
    static std::optional<Country> fromArchivedData(const platform::core::PlistData& bytes);
};

}  // namespace riri
