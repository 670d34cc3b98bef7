#include "model/intents/country_names.hpp"

#include "platform/core/platform_settings.hpp"
#include "platform/core/region_names.hpp"

namespace riri {

std::string regionalCountryName(std::string name) {
    const auto settings = platform::core::PlatformSettings::current();
    const auto region = settings.effectiveRegionCode();
    if (!region) {
        return name;
    }
    const bool taiwanLocale = settings.localeIdentifier.find("TW") != std::string::npos;
    if (name == "Macedonia" && *region == "GR") {
        name = "F.Y.R.O.M.";
    }
    if (name == "台湾" && *region == "CN" && !taiwanLocale) {
        name = "台湾省 (中华人民共和国)";
    }
    if (name == "Taiwan" && *region == "CN" && !taiwanLocale) {
        name = "Taiwan, Province of China";
    }
    return name;
}

std::string countryDisplayName(std::string_view code) {
    const auto locale = platform::core::PlatformSettings::current().localeIdentifier;
    auto name = platform::core::localizedRegionName(code, locale);
    if (!name) {
        return std::string(code);
    }
    return regionalCountryName(std::move(*name));
}

Country defaultCountryOfLocale() {
    const auto settings = platform::core::PlatformSettings::current();
    const std::string code = settings.effectiveRegionCode().value_or("US");
    auto name = platform::core::localizedRegionName(code, settings.localeIdentifier);
    return Country(code, name.value_or(code), std::nullopt);
}

}  // namespace riri
