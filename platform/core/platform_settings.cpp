/*
 * Keeps the process-wide platform settings and reads them from the environment. One mutex guards
 * the shared copy that current() returns and set() replaces. The idiom is mirrored in an atomic so
 * it can be read without the lock. fromEnvironment derives the locale, languages, time zone and
 * overrides. It falls back to ICU's host zone detection, which is cached until TZ or the zone
 * files change.
 */
#include "platform/core/platform_settings.hpp"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/core/ascii_text.hpp"
#include "platform/core/atomic_file.hpp"

namespace platform::core {

namespace {

struct SharedSettings {
    std::mutex mutex;
    PlatformSettings settings;
    /// settings.idiom, read without the lock or a copy of the rest (every map marker asks).
    std::atomic<DeviceIdiom> idiom{DeviceIdiom::phone};
};

SharedSettings& shared() {
    static SharedSettings instance;
    return instance;
}

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

bool allOf(std::string_view text, bool (*accept)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}

bool isAsciiAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

/// "it_IT.UTF-8@euro" -> "it_IT"; none for "C", "POSIX" or anything that is not a locale tag.
std::optional<std::string> localeFromPosix(std::string value) {
    // The value is cut at the first '.' or '@', then each '-' is written as '_'. "en-US.UTF-8"
    // gives "en_US", while "C.UTF-8" gives "C" and so none.
    value = value.substr(0, value.find_first_of(".@"));
    std::replace(value.begin(), value.end(), '-', '_');
    if (value == "C" || value == "POSIX" ||
        !allOf(value, [](char c) { return isAsciiAlnum(c) || c == '_'; })) {
        return std::nullopt;
    }
    return value;
}

bool isLanguageTag(std::string_view tag) {
    return allOf(tag, [](char c) { return isAsciiAlnum(c) || c == '-' || c == '_'; });
}

/// The IANA name when ICU knows the zone.
std::optional<std::string> knownTimeZone(const std::string& name) {
    icu::UnicodeString canonical;
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(name), canonical, isSystem, status);
    // A name that ICU does not list as a system zone is refused; the given name is returned, not
    // its canonical form.
    if (U_FAILURE(status) || !isSystem) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> detectedHostTimeZone() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone) {
        return std::nullopt;
    }
    icu::UnicodeString id;
    zone->getID(id);
    std::string name;
    id.toUTF8String(name);
    // ICU reports Etc/Unknown when it cannot find the host's zone, and that counts as none here.
    if (name.empty() || name == "Etc/Unknown") {
        return std::nullopt;
    }
    return knownTimeZone(name);
}

/// What the host's zone is detected from: TZ and the versions of the files that name it.
/// Pointing /etc/localtime elsewhere or rewriting either file makes it differ.
struct HostTimeZoneSources {
    std::optional<std::string> tz = environmentValue("TZ");
    std::optional<FileIdentity> localtimeFile = fileIdentity("/etc/localtime");
    std::optional<FileIdentity> timezoneFile = fileIdentity("/etc/timezone");
    bool operator==(const HostTimeZoneSources&) const = default;
};

/// The host's zone, detected again only when what it is detected from has changed: ICU reads
/// zone data for it, tens of microseconds, and a widget's process asks at every call.
std::optional<std::string> hostTimeZone() {
    struct Detected {
        HostTimeZoneSources sources;
        std::optional<std::string> zone;
    };
    static std::mutex mutex;
    static std::optional<Detected> last;
    // The member initializers read TZ and both files here, before the lock is taken.
    HostTimeZoneSources sources;
    std::lock_guard lock(mutex);
    // Detection runs again on the first call and whenever any of the three sources differs from
    // the last snapshot.
    if (!last || last->sources != sources) {
        last = Detected{std::move(sources), detectedHostTimeZone()};
    }
    return last->zone;
}

}  // namespace

PlatformSettings PlatformSettings::current() {
    auto& instance = shared();
    std::lock_guard lock(instance.mutex);
    return instance.settings;
}

void PlatformSettings::set(PlatformSettings settings) {
    auto& instance = shared();
    std::lock_guard lock(instance.mutex);
    // The atomic is stored under the lock, so two set() calls leave the atomic and the copy
    // matching.
    instance.idiom.store(settings.idiom, std::memory_order_relaxed);
    instance.settings = std::move(settings);
}

DeviceIdiom PlatformSettings::currentIdiom() {
    return shared().idiom.load(std::memory_order_relaxed);
}

PlatformSettings PlatformSettings::fromEnvironment() {
    PlatformSettings settings;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = environmentValue(name)) {
            // The first variable that is set decides, as for the C library.
            if (auto locale = localeFromPosix(*value)) {
                settings.localeIdentifier = *locale;
            }
            // The loop stops at the first set variable even when it is not a usable locale: with
            // LC_ALL=C the default stays and LANG is not read.
            break;
        }
    }

    if (auto languages = environmentValue("RIRIDODORI_LANGUAGES")) {
        std::vector<std::string> list;
        std::string_view rest(*languages);
        while (!rest.empty()) {
            auto comma = rest.find(',');
            // Each item is trimmed, and empty items, such as the one in ",,", fail isLanguageTag
            // and are dropped: "en, fr_FR,," gives en and fr_FR.
            std::string item(trimmed(rest.substr(0, comma)));
            if (isLanguageTag(item)) {
                list.push_back(item);
            }
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        // If no item is valid the default list stays, and the locale is not used as a language
        // either.
        if (!list.empty()) {
            settings.preferredLanguages = std::move(list);
        }
    } else {
        std::string tag = settings.localeIdentifier;
        // Locale identifiers use '_' and language tags use '-', so it_IT becomes it-IT.
        std::replace(tag.begin(), tag.end(), '_', '-');
        settings.preferredLanguages = {tag};
    }

    std::optional<std::string> zone;
    if (auto tz = environmentValue("TZ")) {
        // POSIX allows a leading ':' on TZ, so ":Europe/Rome" is looked up as Europe/Rome.
        std::string name = tz->front() == ':' ? tz->substr(1) : *tz;
        zone = knownTimeZone(name);
    }
    if (!zone) {
        zone = hostTimeZone();
    }
    // UTC is used when neither TZ nor the host gives a zone that ICU knows; an unknown TZ falls
    // through to the host.
    settings.timeZoneIdentifier = zone.value_or("UTC");

    if (auto region = environmentValue("RIRIDODORI_REGION")) {
        const std::string code = asciiUppercased(*region);
        // The code must be two or three letters or digits after upper-casing: "it" gives IT, "419"
        // is kept, and anything else is ignored.
        if ((code.size() == 2 || code.size() == 3) && allOf(code, isAsciiAlnum)) {
            settings.regionCode = code;
        }
    }
    if (auto idiom = environmentValue("RIRIDODORI_IDIOM")) {
        if (*idiom == "tablet") {
            settings.idiom = DeviceIdiom::tablet;
        } else if (*idiom == "phone") {
            settings.idiom = DeviceIdiom::phone;
        }
    }
    if (auto version = environmentValue("RIRIDODORI_OS_VERSION")) {
        // The version must start with a digit and hold only digits and dots: "17.2" passes, while
        // ".1" and "17.2b" do not.
        bool plausible = std::isdigit(static_cast<unsigned char>(version->front())) != 0 &&
                         allOf(*version, [](char c) {
                             return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.';
                         });
        if (plausible) {
            settings.osVersion = *version;
        }
    }
    if (auto calendar = environmentValue("RIRIDODORI_CALENDAR")) {
        if (allOf(*calendar, [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; })) {
            settings.calendarIdentifier = *calendar;
        }
    }
    return settings;
}

std::optional<std::string> PlatformSettings::effectiveRegionCode() const {
    if (regionCode && !regionCode->empty()) {
        return regionCode;
    }
    icu::Locale locale(localeIdentifier.c_str());
    // Without an explicit region the locale's country is used: it_IT gives IT, and a bare it gives
    // none.
    if (locale.isBogus() || *locale.getCountry() == '\0') {
        return std::nullopt;
    }
    return std::string(locale.getCountry());
}

bool PlatformSettings::effectiveUsesMetricSystem() const {
    if (usesMetricSystem) {
        return *usesMetricSystem;
    }
    std::string locale = localeIdentifier;
    if (regionCode && !regionCode->empty()) {
        // An explicit region decides the units, whatever the language.
        icu::Locale parsed(localeIdentifier.c_str());
        std::string language = parsed.getLanguage();
        // The locale's language is paired with the region, so en_GB with region US is looked up as
        // en_US; a missing language becomes und.
        locale = (language.empty() ? std::string("und") : language) + "_" + *regionCode;
    }
    UErrorCode status = U_ZERO_ERROR;
    UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        return false;
    }
    // Only the US system counts as not metric; an ICU failure above also gives false.
    return system != UMS_US;
}

}  // namespace platform::core
