/*
 * Turns a zone's stored place into display text, showing the device's country name when a region
 * key for that country stayed untranslated.
 */
#include "alerts/zone_display_name.hpp"

#include "search/region_keys.hpp"

namespace riri {

std::optional<std::string> zoneDisplayName(
    const std::optional<std::string>& name,
    const std::optional<platform::location::Placemark>& devicePlace) {
    auto shown = internal2localized(name);
    // Only a result that still starts with "|" is compared with the device's own country.
    if (!shown || shown->empty() || shown->front() != '|') {
        return shown;
    }
    if (const auto& placemark = devicePlace) {
        const std::string own = "|" + placemark->isoCountryCode.value_or("US");
        if (*shown == own) {
            return placemark->country;
        }
    }
    return shown;
}

}  // namespace riri
