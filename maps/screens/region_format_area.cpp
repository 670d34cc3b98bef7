/*
 * Decides whether the maps offer a button that centres them on the region-format country, which
 * area that button shows and how it looks. The area and the styling both rest on the "GR"/"MX"
 * answer of regionFormatCountry.
 */
#include "maps/screens/region_format_area.hpp"

#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

std::optional<std::string> regionFormatCountry() {
    // A device with no region code counts as "US", which gets no button.
    const std::string code =
        platform::core::PlatformSettings::current().effectiveRegionCode().value_or("US");
    if (code == "GR" || code == "MX") {
        return code;
    }
    return std::nullopt;
}

std::optional<platform::map::CoordinateRegion> regionFormatArea() {
    const auto country = regionFormatCountry();
    if (!country) {
        return std::nullopt;
    }
    if (*country == "GR") {
        return platform::map::CoordinateRegion{{38.0, 23.0}, {8.0, 8.0}};
    }
    // Only "MX" reaches here, since regionFormatCountry returns nothing but "GR" and "MX".
    return platform::map::CoordinateRegion{{25.0, -104.0}, {28.0, 28.0}};
}

void styleRegionFormatButton(platform::ui::BarButtonItem& button, const std::string& country) {
    // Any text other than "GR" gets Mexico's image and label.
    const bool greece = country == "GR";
    button.setImage(platform::graphics::Image::named(greece ? "greece_button" : "mexico_button"));
    button.setAccessibilityLabel(
        platform::core::localized(greece ? "move map to Greece" : "move map to Mexico"));
}

}  // namespace riri
