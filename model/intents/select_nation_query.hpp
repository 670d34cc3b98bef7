#pragma once

#include <optional>
#include <string>

#include "model/intents/country.hpp"
#include "platform/core/property_list.hpp"
#include "platform/intents/intent.hpp"

namespace riri {

/// The intent that the widget's configuration: the country whose events it shows.
class SelectNationQuery : public platform::intents::Intent {
  public:
    static constexpr const char* kClassName = "SelectNationQuery";

    SelectNationQuery() : Intent(kClassName) {}
    /// The intent of an archive of this class; none otherwise.
    static std::optional<SelectNationQuery> fromArchivedData(
        const platform::core::PlistData& bytes);

    std::optional<Country> country() const;
    void setCountry(const std::optional<Country>& value);
};

}  // namespace riri
