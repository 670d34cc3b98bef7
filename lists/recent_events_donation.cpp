#include "lists/recent_events_donation.hpp"

#include <map>

#include "app/shell_helpers.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"

namespace riri {

// Exact lookup: only the seven continent keys with their leading "|" are mapped, so "|Europa"
// becomes "@EU" while "IT", "US-CA" or "|current" come back unchanged.
std::string intentTerritoryCode(const std::string& filterValue) {
    static const std::map<std::string, std::string> kContinents = {
        {"|Europa", "@EU"},     {"|Oceania", "@OC"},     {"|Africa", "@AF"},     {"|Asia", "@AS"},
        {"|Sudamerica", "@SA"}, {"|Nordamerica", "@NA"}, {"|Antarctica", "@AN"},
    };
    const auto found = kContinents.find(filterValue);
    return found == kContinents.end() ? filterValue : found->second;
}

std::string phraseCountryName(const std::string& name) {
    static const std::map<std::string, std::string> kCorrections = {
        {"United States", "the United States"},
        {"Estados Unidos", "los Estados Unidos"},
        {"Verenigde Staten", "de Verenigde Staten"},
        {"Egyesült Államokban", "az Egyesült Államokban"},
    };
    // Only exact, whole names get an article; a differently cased or longer name stays as it is.
    const auto found = kCorrections.find(name);
    return found == kCorrections.end() ? name : found->second;
}

std::string recentEventsPhrase(const std::string& name, const std::string& languageCode) {
    const std::string question = platform::core::localized("What are the latest earthquakes in");
    const std::string mark = platform::core::localized("?");
    // The question and its mark are localized separately so the mark can follow the name: Korean
    // gives "<name> <question><mark>", every other language "<question> <name><mark>".
    if (languageCode == "ko") {
        return name + " " + question + mark;
    }
    return question + " " + name + mark;
}

std::optional<RecentEventsInNationQuery> recentEventsShortcut(std::string territoryCode,
                                                              std::string countryName) {
    // The device's country replaces both code and name, so the caller's countryName is ignored
    // here.
    if (territoryCode == "|current") {
        auto [code, name] = currentCountry();
        territoryCode = std::move(code);
        countryName = std::move(name);
    }
    const std::string name = phraseCountryName(countryName);
    // Checked after the correction, which never empties a non-empty name; a continent key such as
    // "|Asia" is a non-empty code and passes.
    if (territoryCode.empty() || name.empty()) {
        return std::nullopt;
    }
    const auto languages = platform::core::PlatformSettings::current().preferredLanguages;
    // Without any preferred language the code is empty and the phrase takes the non-Korean order.
    const std::string language = languages.empty() ? std::string() : languages.front().substr(0, 2);
    RecentEventsInNationQuery intent;
    intent.setSuggestedInvocationPhrase(recentEventsPhrase(name, language));
    intent.setTerritoryCode(intentTerritoryCode(territoryCode));
    intent.setCountryLocalizedName(name);
    return intent;
}

}  // namespace riri
