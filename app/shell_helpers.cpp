/*
 * Small lookups the application shell shares: a region's name in the current locale, the device's
 * country from the app group's stored placemark or else the locale, a fixed table test of error
 * codes, and paths in the documents folder. Each function stands alone and keeps no state.
 */
#include "app/shell_helpers.hpp"

#include <algorithm>
#include <array>

#include "model/app_group.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/region_names.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri {

namespace core = platform::core;

std::string regionName(const std::string& code) {
    return core::localizedRegionName(code, core::PlatformSettings::current().localeIdentifier)
        .value_or(code);
}

std::pair<std::string, std::string> currentCountry() {
    // A missing app group suite or a missing stored code falls through to the locale; a stored
    // code without a stored name uses the code as its name, so a lone "FR" gives ("FR", "FR").
    if (auto shared = core::UserDefaults::suite(appGroupSuiteName)) {
        if (auto code = shared->string("State.gps.cc")) {
            auto name = shared->string("State.gps.countryName");
            return {*code, name ? *name : *code};
        }
    }
    const std::string code = core::PlatformSettings::current().effectiveRegionCode().value_or("US");
    return {code, regionName(code)};
}

bool isConnectivityError(const core::Error& error) {
    if (error.domain == core::kURLErrorDomain) {
        return false;
    }
    static constexpr std::array<long, 13> kCodes{-1020, -1019, -1018, -1010, -1009, -1008, -1007,
                                                 -1006, -1005, -1004, -1003, -2000, -1200};
    // A plain membership test of error.code in the fixed table above, reached only for errors
    // outside the URL loading domain.
    return std::find(kCodes.begin(), kCodes.end(), error.code) != kCodes.end();
}

std::optional<std::string> documentsFilePath(const std::string& fileName) {
    const std::string folder = core::expandTilde(core::documentsDirectory());
    // An empty folder after tilde expansion means there is none; without this check the result
    // would be "/" followed by the file name, a path at the root.
    if (folder.empty()) {
        return std::nullopt;
    }
    return folder + "/" + fileName;
}

}  // namespace riri
