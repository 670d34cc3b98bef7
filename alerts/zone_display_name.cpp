#include "alerts/zone_display_name.hpp"

#include "app/app_singleton.hpp"
#include "app/shell_helpers.hpp"
#include "platform/core/string_table.hpp"

namespace riri {

namespace {

/// The region keys' display names, until the region vocabulary is shared.
std::optional<std::string> regionKeyName(const std::optional<std::string>& key) {
    if (!key) {
        return std::nullopt;
    }
    if (key->size() <= 2) {
        return key;
    }
    static const std::pair<const char*, const char*> kNamed[] = {
        {"Mondo", "World"},
        {"Italia", "Italy"},
        {"|Nordamerica", "North America"},
        {"|Sudamerica", "South America"},
        {"|Europa", "Europe"},
        {"|Oceania", "Oceania"},
        {"|Asia", "Asia"},
        {"|Africa", "Africa"},
        {"|L48", "US - Lower 48"},
    };
    for (const auto& [stored, shown] : kNamed) {
        if (*key == stored) {
            return platform::core::localized(shown);
        }
    }
    if (key->front() != '|') {
        return key;
    }
    const std::string code = key->substr(1);
    const std::string name = regionName(code);
    return name == code ? *key : name;
}

}  // namespace

std::optional<std::string> zoneDisplayName(const std::optional<std::string>& name) {
    auto shown = regionKeyName(name);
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
