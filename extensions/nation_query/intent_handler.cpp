/*
 * Answers the country-selection intent. A country on the intent resolves as chosen, and its
 * absence asks for a value. The options are the localized country names, and the default comes
 * from the locale.
 */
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
    // Every intent, whatever its kind, is handled by this same shared instance.
    return shared_from_this();
}

void IntentHandler::resolveCountryForSelectCountry(const SelectNationQuery& intent,
                                                   ResolutionCompletion completion) {
    if (auto country = intent.country()) {
        completion(CountryResolutionResult::successWithResolvedCountry(*country));
    } else {
        // With no country on the intent, the result asks for one to be supplied.
        completion(CountryResolutionResult::needsValue());
    }
}

void IntentHandler::provideCountryOptionsCollectionForSelectCountry(
    const SelectNationQuery& /*intent*/, OptionsCompletion completion) {
    // The options come back as one collection, with no error.
    completion(countryOptions(), std::nullopt);
}

std::optional<Country> IntentHandler::defaultCountryForSelectCountry(
    const SelectNationQuery& /*intent*/) {
    return defaultCountry();
}

platform::intents::ObjectCollection<Country> IntentHandler::countryOptions() {
    std::vector<Country> countries;
    for (auto& country : localizedCountryNames()) {
        countries.emplace_back(std::move(country.code), std::move(country.name), std::nullopt);
    }
    return platform::intents::ObjectCollection<Country>(std::move(countries));
}

std::vector<Country> IntentHandler::countriesFromNames(
    std::vector<std::pair<std::string, std::string>> namesByCode) {
    std::vector<CountryName> names;
    names.reserve(namesByCode.size());
    for (auto& [code, name] : namesByCode) {
        names.push_back({std::move(code), std::move(name)});
    }
    std::vector<Country> countries;
    for (auto& country : orderedCountryNames(std::move(names))) {
        countries.emplace_back(std::move(country.code), std::move(country.name), std::nullopt);
    }
    return countries;
}

Country IntentHandler::defaultCountry() {
    return defaultCountryOfLocale();
}

}  // namespace riri::nationquery
