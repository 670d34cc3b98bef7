/*
 * Turns a region key into the text shown for it by trying, in order: no key, very short keys, the
 * world, Italy, keys without "|", the continent table, state codes, then two-letter country codes.
 * Anything left unmatched comes back unchanged.
 */
#include "search/region_keys.hpp"

#include <array>
#include <utility>

#include "model/intents/country_names.hpp"
#include "platform/core/string_table.hpp"
#include "search/state_names.hpp"

namespace riri {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 7> kAreaNames{{
    {"|Nordamerica", "North America"},
    {"|Sudamerica", "South America"},
    {"|Europa", "Europe"},
    {"|Oceania", "Oceania"},
    {"|Asia", "Asia"},
    {"|Africa", "Africa"},
    {regionkeys::kLower48, "US - Lower 48"},
}};

}  // namespace

std::optional<std::string> internal2localized(const std::optional<std::string>& key) {
    if (!key) {
        return std::nullopt;
    }
    // Returns before any lookup, so "|" or "|X" is shown as it is.
    if (key->size() <= 2) {
        return key;
    }
    if (*key == regionkeys::kWorld) {
        return platform::core::localized("World");
    }
    if (*key == regionkeys::kItaly) {
        return platform::core::localized("Italy");
    }
    if (key->front() != '|') {
        return key;
    }
    // For example "|Europa" gives the localized "Europe".
    for (const auto& [area, name] : kAreaNames) {
        if (*key == area) {
            return platform::core::localized(name);
        }
    }
    // Strips the "|": "|US-CA" gives "US-CA", which stateName resolves.
    const std::string code = key->substr(1);
    if (auto state = stateName(code)) {
        return state;
    }
    // Only a two-letter code names a country; anything longer would make ICU guess.
    if (code.size() == 2) {
        if (auto name = localizedCountryName(code)) {
            return name;
        }
    }
    return key;
}

}  // namespace riri
