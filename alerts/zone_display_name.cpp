#include "alerts/zone_display_name.hpp"

#include "app/app_singleton.hpp"
#include "search/region_keys.hpp"

namespace riri {

std::optional<std::string> zoneDisplayName(const std::optional<std::string>& name) {
    auto shown = internal2localized(name);
    if (!shown || shown->empty() || shown->front() != '|') {
        return shown;
    }
    if (auto placemark = AppSingleton::shared().gpsPlacemark()) {
        const std::string own = "|" + placemark->isoCountryCode.value_or("US");
        if (*shown == own) {
            return placemark->country;
        }
    }
    return shown;
}

}  // namespace riri
