/*
 * Holds fixed tables of the United States (with the District of Columbia) and of Canada's
 * provinces and territories. statesOf picks a table by country code. stateName uses the first two
 * characters of a full code to choose a table and then matches the whole code. The tables live for
 * the whole program, so the references handed out stay valid.
 */
#include "search/state_names.hpp"

namespace riri {

namespace {

const std::vector<StateName> kUnitedStates{
    {"US-AL", "Alabama"},        {"US-AK", "Alaska"},         {"US-AZ", "Arizona"},
    {"US-AR", "Arkansas"},       {"US-CA", "California"},     {"US-CO", "Colorado"},
    {"US-CT", "Connecticut"},    {"US-DE", "Delaware"},       {"US-DC", "District of Columbia"},
    {"US-FL", "Florida"},        {"US-GA", "Georgia"},        {"US-HI", "Hawaii"},
    {"US-ID", "Idaho"},          {"US-IL", "Illinois"},       {"US-IN", "Indiana"},
    {"US-IA", "Iowa"},           {"US-KS", "Kansas"},         {"US-KY", "Kentucky"},
    {"US-LA", "Louisiana"},      {"US-ME", "Maine"},          {"US-MD", "Maryland"},
    {"US-MA", "Massachusetts"},  {"US-MI", "Michigan"},       {"US-MN", "Minnesota"},
    {"US-MS", "Mississippi"},    {"US-MO", "Missouri"},       {"US-MT", "Montana"},
    {"US-NE", "Nebraska"},       {"US-NV", "Nevada"},         {"US-NH", "New Hampshire"},
    {"US-NJ", "New Jersey"},     {"US-NM", "New Mexico"},     {"US-NY", "New York"},
    {"US-NC", "North Carolina"}, {"US-ND", "North Dakota"},   {"US-OH", "Ohio"},
    {"US-OK", "Oklahoma"},       {"US-OR", "Oregon"},         {"US-PA", "Pennsylvania"},
    {"US-RI", "Rhode Island"},   {"US-SC", "South Carolina"}, {"US-SD", "South Dakota"},
    {"US-TN", "Tennessee"},      {"US-TX", "Texas"},          {"US-UT", "Utah"},
    {"US-VT", "Vermont"},        {"US-VA", "Virginia"},       {"US-WA", "Washington"},
    {"US-WV", "West Virginia"},  {"US-WI", "Wisconsin"},      {"US-WY", "Wyoming"},
};

const std::vector<StateName> kCanada{
    {"CA-AB", "Alberta"},
    {"CA-BC", "British Columbia"},
    {"CA-MB", "Manitoba"},
    {"CA-NB", "New Brunswick"},
    {"CA-NL", "Newfoundland and Labrador"},
    {"CA-NT", "Northwest Territories"},
    {"CA-NS", "Nova Scotia"},
    {"CA-NU", "Nunavut"},
    {"CA-ON", "Ontario"},
    {"CA-PE", "Prince Edward Island"},
    {"CA-QC", "Quebec"},
    {"CA-SK", "Saskatchewan"},
    {"CA-YT", "Yukon"},
};

// Returned for any other country, so callers always get a list they can iterate, just empty.
const std::vector<StateName> kNone;

}  // namespace

const std::vector<StateName>& statesOf(std::string_view countryCode) {
    // The match is exact and case-sensitive: "us" gets the empty list.
    if (countryCode == "US") {
        return kUnitedStates;
    }
    if (countryCode == "CA") {
        return kCanada;
    }
    return kNone;
}

std::optional<std::string> stateName(std::string_view code) {
    // A code shorter than three characters cannot hold a prefix and a state, so "US" alone gives
    // none.
    if (code.size() < 3) {
        return std::nullopt;
    }
    // The prefix chooses the table: "CA-ON" searches kCanada and matches exactly. "CAX" searches
    // kCanada and finds nothing, and "FR-75" searches the empty list.
    for (const auto& state : statesOf(code.substr(0, 2))) {
        if (code == state.code) {
            return state.name;
        }
    }
    return std::nullopt;
}

}  // namespace riri
