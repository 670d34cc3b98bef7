/*
 * Supplies country names in the current locale. localizedCountryName looks up a code's name and
 * passes it through regionalCountryName's substitutions. orderedCountryNames makes duplicate names
 * distinct and sorts them, and localizedCountryNames runs both over all ISO codes. Settings are
 * read afresh on each call, so results follow locale changes.
 */
#include "model/intents/country_names.hpp"

#include <algorithm>
#include <map>

#include "platform/core/platform_settings.hpp"
#include "platform/core/region_names.hpp"

namespace riri {

std::string regionalCountryName(std::string name) {
    const auto settings = platform::core::PlatformSettings::current();
    const auto region = settings.effectiveRegionCode();
    if (!region) {
        return name;
    }
    // Any "TW" substring in the locale identifier counts, wherever it appears.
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

std::optional<std::string> localizedCountryName(std::string_view code) {
    const auto locale = platform::core::PlatformSettings::current().localeIdentifier;
    auto name = platform::core::localizedRegionName(code, locale);
    if (!name) {
        return std::nullopt;
    }
    return regionalCountryName(std::move(*name));
}

std::string countryDisplayName(std::string_view code) {
    return localizedCountryName(code).value_or(std::string(code));
}

std::vector<CountryName> orderedCountryNames(std::vector<CountryName> namesByCode) {
    struct Entry {
        CountryName country;
        std::string sortKey;  // the composed form of the name shown
    };
    // Duplicates are counted on the names as given, before composition, so two names that differ
    // only in Unicode form get no code added.
    std::map<std::string, int> namesSeen;
    for (const auto& entry : namesByCode) {
        ++namesSeen[entry.name];
    }
    std::vector<Entry> entries;
    entries.reserve(namesByCode.size());
    for (auto& country : namesByCode) {
        if (namesSeen[country.name] > 1) {
            country.name += " (" + country.code + ")";
        }
        auto sortKey = platform::core::normalizedNFC(country.name);
        entries.push_back({std::move(country), std::move(sortKey)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The code breaks ties between equal composed names, such as an unsuffixed pair that
        // becomes equal only after composition, so the order stays deterministic.
        return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.country.code < b.country.code;
    });
    std::vector<CountryName> ordered;
    ordered.reserve(entries.size());
    for (auto& entry : entries) {
        ordered.push_back(std::move(entry.country));
    }
    return ordered;
}

std::vector<CountryName> localizedCountryNames() {
    std::vector<CountryName> namesByCode;
    for (const auto& code : platform::core::isoCountryCodes()) {
        if (auto name = localizedCountryName(code)) {
            namesByCode.push_back({code, std::move(*name)});
        }
    }
    return orderedCountryNames(std::move(namesByCode));
}

Country defaultCountryOfLocale() {
    const auto settings = platform::core::PlatformSettings::current();
    // Unlike localizedCountryName, this name skips regionalCountryName's substitutions.
    const std::string code = settings.effectiveRegionCode().value_or("US");
    auto name = platform::core::localizedRegionName(code, settings.localeIdentifier);
    return Country(code, name.value_or(code), std::nullopt);
}

}  // namespace riri
