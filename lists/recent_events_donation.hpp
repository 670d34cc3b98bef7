#pragma once

#include <optional>
#include <string>

#include "model/intents/recent_events_in_nation_query.hpp"

namespace riri {

/// The territory code the voice assistant understands for a list filter value: "@EU",
/// "@OC", "@AF", "@AS", "@SA", "@NA", "@AN" for the continent keys, the value itself
/// otherwise.
std::string intentTerritoryCode(const std::string& filterValue);
/// The country name as it reads inside the phrase ("United States" -> "the United States",
/// and the same in Spanish, Dutch and Hungarian); other names unchanged.
std::string phraseCountryName(const std::string& name);
/// "What are the latest earthquakes in <name>?" in the user's language; Korean puts the
/// name first. `languageCode` is the first two letters of the first preferred language.
std::string recentEventsPhrase(const std::string& name, const std::string& languageCode);

/// The intent donated when the user chose a territory: the device's country for
/// "|current", the corrected name and the intent's territory code; none when the code or
/// the name is empty.
std::optional<RecentEventsInNationQuery> recentEventsShortcut(std::string territoryCode,
                                                              std::string countryName);

}  // namespace riri
