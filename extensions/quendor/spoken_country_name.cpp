/*
 * Adds the article a few country names take when spoken after a preposition.
 */
#include "extensions/quendor/spoken_country_name.hpp"

#include <array>
#include <utility>

namespace riri {

// Matches are exact and case-sensitive: "Estados Unidos" becomes "los Estados Unidos", while
// "estados unidos" comes back unchanged.
std::string spokenCountryName(const std::string& countryLocalizedName) {
    static const std::array<std::pair<const char*, const char*>, 4> spoken{{
        {"United States", "the United States"},
        {"Estados Unidos", "los Estados Unidos"},
        {"Verenigde Staten", "de Verenigde Staten"},
        {"Egyesült Államokban", "az Egyesült Államokban"},
    }};
    for (const auto& [name, said] : spoken) {
        if (countryLocalizedName == name) {
            return said;
        }
    }
    return countryLocalizedName;
}

}  // namespace riri
