#pragma once

#include <optional>
#include <string>

#include "platform/location/placemark.hpp"

namespace riri {

/// The text a zone's stored place is shown with: a region key in the user's language, any
/// other place as it is stored. A region key for one country that the locale cannot name
/// stays "|" and the code; when that country is the device's own (the placemark's, "US"
/// when the placemark has none), the placemark's country name is shown instead.
std::optional<std::string> zoneDisplayName(
    const std::optional<std::string>& name,
    const std::optional<platform::location::Placemark>& devicePlace);

}  // namespace riri
