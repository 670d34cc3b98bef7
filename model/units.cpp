/*
 * The unit choice: the app-group key "State.units" wins when it reads "metric" or "imperial", and
 * the platform's metric setting decides otherwise.
 */
#include "model/units.hpp"

#include "model/app_group.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri {

bool usesMetric() {
    if (const auto shared = platform::core::UserDefaults::suite(appGroupSuiteName)) {
        if (const auto units = shared->string("State.units")) {
            if (*units == "metric") {
                return true;
            }
            if (*units == "imperial") {
                return false;
            }
        }
    }
    // Reached for a missing suite, a missing key or any other text, such as "Metric" in another
    // case.
    return platform::core::PlatformSettings::current().effectiveUsesMetricSystem();
}

}  // namespace riri
