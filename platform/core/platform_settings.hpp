#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::core {

enum class DeviceIdiom { phone, tablet };

/// What the device would report about the user's environment. The application fills
/// it from the process environment at start; tests set every field they depend on.
struct PlatformSettings {
    std::string localeIdentifier = "en_US";  ///< ICU form, e.g. "it_IT"
    std::optional<std::string> regionCode;   ///< e.g. "US"; none when the locale has none
    std::string timeZoneIdentifier = "UTC";  ///< IANA name, e.g. "Europe/Rome"
    std::vector<std::string> preferredLanguages{"en-US"};
    std::string calendarIdentifier = "gregorian";  ///< the user's calendar, e.g. "japanese"
    std::optional<bool> usesMetricSystem;          ///< none: derived from the locale's region
    DeviceIdiom idiom = DeviceIdiom::phone;
    std::string osVersion = "14.0";

    /// The current settings of the process (a copy, so readers never race a writer).
    static PlatformSettings current();
    /// Replaces the process settings (tests, and the application at start).
    static void set(PlatformSettings settings);
    /// Reads LANG / LC_ALL, TZ and RIRIDODORI_* variables from the environment.
    static PlatformSettings fromEnvironment();

    /// The region of `localeIdentifier` when `regionCode` is not given explicitly.
    std::optional<std::string> effectiveRegionCode() const;
    /// The locale's measurement system unless `usesMetricSystem` overrides it
    /// (only the US, Liberia and Myanmar are not metric).
    bool effectiveUsesMetricSystem() const;
};

}  // namespace platform::core
