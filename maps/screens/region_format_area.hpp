#pragma once

#include <optional>
#include <string>

#include "platform/map/coordinate_region.hpp"
#include "platform/ui/bar_button_item.hpp"

namespace riri {

/// The maps have a button that centres them on the country of the region format, for Greece
/// ("GR") and Mexico ("MX"); none for any other region.
std::optional<std::string> regionFormatCountry();

/// The area that button centres the map on; none where there is no button.
std::optional<platform::map::CoordinateRegion> regionFormatArea();

/// Gives the button the flag and spoken label of `country` ("GR" or "MX").
void styleRegionFormatButton(platform::ui::BarButtonItem& button, const std::string& country);

}  // namespace riri
