/*
 * Seeds the lists' country filter once, from the device region, when no filter is stored yet. A
 * stored code is never overwritten. Greece and Mexico each store their code and localized country
 * name, and every other region leaves both keys unset.
 */
#include "lists/first_run_country.hpp"

#include <string>

#include "lists/list_defaults.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"

namespace riri {

namespace core = platform::core;

void storeFirstRunCountryFilter() {
    constexpr const char* kCountryKey = "Settings.map.worldlistcountry";
    constexpr const char* kCountryLongKey = "Settings.map.worldlistcountry_long";
    auto defaults = listDefaults();
    // Any stored code, including one the person chose later, stops the function here. Calling it
    // on every launch therefore changes nothing after the first store.
    if (defaults->string(kCountryKey)) {
        return;
    }
    const auto region = core::PlatformSettings::current().effectiveRegionCode();
    if (region == "GR") {
        defaults->set(kCountryKey, std::string("GR"));
        defaults->set(kCountryLongKey, core::localized("Greece"));
    } else if (region == "MX") {
        defaults->set(kCountryKey, std::string("MX"));
        defaults->set(kCountryLongKey, core::localized("Mexico"));
    }
}

}  // namespace riri
