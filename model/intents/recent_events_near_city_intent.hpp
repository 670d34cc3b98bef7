#pragma once

#include <optional>
#include <string>

#include "platform/core/property_list.hpp"
#include "platform/intents/intent.hpp"

namespace riri {

/// The intent that asks for the latest earthquakes near a city.
class RecentEventsNearCityIntent : public platform::intents::Intent {
  public:
    static constexpr const char* kClassName = "RecentEventsNearCityIntent";

    RecentEventsNearCityIntent() : Intent(kClassName) {}
    /// The intent of an archive of this class; none otherwise.
    static std::optional<RecentEventsNearCityIntent> fromArchivedData(
        const platform::core::PlistData& bytes);

    std::optional<std::string> cityLocalizedName() const {
        return parameters().text("cityLocalizedName");
    }
    void setCityLocalizedName(std::optional<std::string> value) {
        parameters().setText("cityLocalizedName", std::move(value));
    }
};

}  // namespace riri
