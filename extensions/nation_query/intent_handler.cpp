#include "extensions/nation_query/intent_handler.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/intents/country_names.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/region_names.hpp"

namespace riri::nationquery {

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
            namesByCode.emplace_back(code, regionalCountryName(std::move(*name)));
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
    return defaultCountryOfLocale();
}

}  // namespace riri::nationquery
