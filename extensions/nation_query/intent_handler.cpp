#include "extensions/nation_query/intent_handler.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/platform_settings.hpp"
#include "platform/core/region_names.hpp"

namespace riri::nationquery {

namespace {

/// The names some regions prefer for a neighbour, read from the current locale each time.
std::string regionalName(std::string name) {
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

}  // namespace

std::shared_ptr<platform::intents::IntentHandling> IntentHandler::handlerForIntent(
    const platform::intents::Intent& /*intent*/) {
    return shared_from_this();
}

void IntentHandler::resolveCountryForSelectCountry(const SelectNationQuery& intent,
                                                   ResolutionCompletion completion) {
    if (auto country = intent.country()) {
        completion(CountryResolutionResult::successWithResolvedCountry(*country));
    } else {
        completion(CountryResolutionResult::needsValue());
    }
}

void IntentHandler::provideCountryOptionsCollectionForSelectCountry(
    const SelectNationQuery& /*intent*/, OptionsCompletion completion) {
    completion(countryOptions(), std::nullopt);
}

std::optional<Country> IntentHandler::defaultCountryForSelectCountry(
    const SelectNationQuery& /*intent*/) {
    return defaultCountry();
}

platform::intents::ObjectCollection<Country> IntentHandler::countryOptions() {
    const auto locale = platform::core::PlatformSettings::current().localeIdentifier;
    std::vector<std::pair<std::string, std::string>> namesByCode;
    for (const auto& code : platform::core::isoCountryCodes()) {
        if (auto name = platform::core::localizedRegionName(code, locale)) {
            namesByCode.emplace_back(code, regionalName(std::move(*name)));
        }
    }
    return platform::intents::ObjectCollection<Country>(countriesFromNames(std::move(namesByCode)));
}

std::vector<Country> IntentHandler::countriesFromNames(
    std::vector<std::pair<std::string, std::string>> namesByCode) {
    struct Option {
        std::string code;
        std::string name;
        std::string sortKey;  // the NFC form of the name shown
    };
    std::map<std::string, int> namesSeen;
    for (const auto& entry : namesByCode) {
        ++namesSeen[entry.second];
    }
    std::vector<Option> options;
    options.reserve(namesByCode.size());
    for (auto& [code, name] : namesByCode) {
        if (namesSeen[name] > 1) {
            name += " (" + code + ")";
        }
        auto sortKey = platform::core::normalizedNFC(name);
        options.push_back({std::move(code), std::move(name), std::move(sortKey)});
    }
    std::sort(options.begin(), options.end(), [](const Option& a, const Option& b) {
        return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.code < b.code;
    });
    std::vector<Country> countries;
    countries.reserve(options.size());
    for (auto& option : options) {
        countries.emplace_back(std::move(option.code), std::move(option.name), std::nullopt);
    }
    return countries;
}

Country IntentHandler::defaultCountry() {
    const auto settings = platform::core::PlatformSettings::current();
    const std::string code = settings.effectiveRegionCode().value_or("US");
    auto name = platform::core::localizedRegionName(code, settings.localeIdentifier);
    return Country(code, name.value_or(code), std::nullopt);
}

}  // namespace riri::nationquery
