#pragma once

#include <optional>
#include <string_view>

#include "platform/map/coordinate_region.hpp"

namespace riri {

/// The map region that the large widget shows for a country without events (and, moved
/// north and stretched, with them); "world" is the fallback key.
std::optional<platform::map::CoordinateRegion> countryRegion(std::string_view key);

}  // namespace riri
