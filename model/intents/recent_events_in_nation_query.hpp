#pragma once

#include <optional>
#include <string>

#include "platform/core/property_list.hpp"
#include "platform/intents/intent.hpp"

namespace riri {

/// The intent that asks for the latest earthquakes in a country.
class RecentEventsInNationQuery : public platform::intents::Intent {
  public:
    static constexpr const char* kClassName = "RecentEventsInNationQuery";

    RecentEventsInNationQuery() : Intent(kClassName) {}
    /// The intent of an archive of this class; none otherwise.
    static std::optional<RecentEventsInNationQuery> fromArchivedData(
        const platform::core::PlistData& bytes);

    std::optional<std::string> countryLocalizedName() const {
        return parameters().text("countryLocalizedName");
    }
    void setCountryLocalizedName(std::optional<std::string> value) {
        parameters().setText("countryLocalizedName", std::move(value));
    }
    std::optional<std::string> territoryCode() const { return parameters().text("territoryCode"); }
    void setTerritoryCode(std::optional<std::string> value) {
        parameters().setText("territoryCode", std::move(value));
    }
};

}  // namespace riri
