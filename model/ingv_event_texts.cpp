/*
 * Produces the display texts of an INGV event. The title is built from magnitude and distretto,
 * and the subtitle from origin date, age and depth in the user's units. needsWideRegion tests
 * whether the event lies at sea or over a wide area, judged from the agency and those texts.
 */
#include <array>
#include <string>
#include <string_view>

#include "model/date_texts.hpp"
#include "model/ingv_event.hpp"
#include "model/units.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;

namespace {

constexpr double kMilesPerKilometre = 0.621371192;

/// Words of place texts that lie at sea or cover a wide area; "(MARE)" only ever appears in
/// titles.
constexpr std::array<std::string_view, 8> kWideRegionWords{
    "Sea", "Tirreno", "Tyrrhenian", "Adriatic", "Central", "Northern", "Southern", "Ionian"};

bool containsAnyWideRegionWord(const std::string& text) {
    for (const auto word : kWideRegionWords) {
        if (text.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string INGVEvent::title() const {
    return core::formatText("%.1f - %@", {magnitude, distretto.view()});
}

std::string INGVEvent::subtitle() const {
    const std::string dateText =
        niceDateNoTZ24(timestamp, core::PlatformSettings::current().localeIdentifier);
    const std::string ageText = timeIntervalWithStartDate_localized(timestamp, core::now());
    // An absent depth and a depth of exactly 0 both leave the depth out; a depth of 10 shows as
    // 10.0 with km, or as 6.2 with mi when the settings are not metric.
    if (depth && *depth != 0) {
        const bool metric = usesMetric();
        const double value = metric ? *depth : *depth * kMilesPerKilometre;
        const std::string unit = core::localized(metric ? "km" : "mi");
        return core::formatText("%@ (%@) %.1f%@", {dateText, ageText, value, unit});
    }
    return core::formatText("%@ (%@)", {dateText, ageText});
}

bool INGVEvent::usesMetric() const {
    return riri::usesMetric();
}

bool INGVEvent::needsWideRegion() const {
    // Agencies other than ingv and emsc always count as wide. For those two, case-sensitive
    // substring matches decide: the title is checked first, then the subtitle.
    if (agency != "ingv" && agency != "emsc") {
        return true;
    }
    const std::string titleText = title();
    if (titleText.find("(MARE)") != std::string::npos || containsAnyWideRegionWord(titleText)) {
        return true;
    }
    return containsAnyWideRegionWord(subtitle());
}

}  // namespace riri
