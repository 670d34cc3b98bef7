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

    bool operator==(const PlatformSettings&) const = default;

    /// The current settings of the process (a copy, so readers never race a writer).
    static PlatformSettings current();
    /// current().idiom, without copying the rest.
    static DeviceIdiom currentIdiom();
    /// Replaces the process settings (tests, and the application at start).
    static void set(PlatformSettings settings);
    /// Reads the process environment:
    /// - locale from LC_ALL, else LC_MESSAGES, else LANG ("it_IT.UTF-8" -> "it_IT"; "C" and
    ///   "POSIX" keep the default "en_US");
    /// - time zone from TZ (":Europe/Rome" accepted), else the host's zone, else "UTC";
    /// - RIRIDODORI_REGION (region code), RIRIDODORI_LANGUAGES (comma list such as
    ///   "it-IT,en-US"; else the locale's language), RIRIDODORI_IDIOM ("phone" or "tablet"),
    ///   RIRIDODORI_OS_VERSION ("15.2"), RIRIDODORI_CALENDAR ("japanese").
    /// Values that do not look like what they name are ignored.
    static PlatformSettings fromEnvironment();

    /// The region of `localeIdentifier` when `regionCode` is not given explicitly.
    std::optional<std::string> effectiveRegionCode() const;
    /// The measurement system of the effective region (ICU's locale data: the US system, in
    /// use in the US and Liberia, is the one that is not metric; a locale without a region
    /// gets its likely one, so "en" is not metric) unless `usesMetricSystem` overrides it.
    bool effectiveUsesMetricSystem() const;
};

}  // namespace platform::core
