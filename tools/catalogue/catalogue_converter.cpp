/*
 * Converts a GeoJSON earthquake feed into the backend's compact event list or its tsunami
 * statement list. convertFeed parses the document and turns each feature into a Feature, skipping
 * those that lack a required value. It sorts the features newest first and shifts their times so
 * the newest lands at the requested instant. It then emits each copy one week further back, with
 * suffixed identifiers. Country, state and continent codes come from the last comma-separated part
 * of the place text, using a fixed state table plus ICU's English country names and region
 * containment.
 */
#include "tools/catalogue/catalogue_converter.hpp"

#include <unicode/locid.h>
#include <unicode/region.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <vector>

#include "platform/core/ascii_text.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/json_value.hpp"

namespace riri::catalogue {

using platform::core::asciiLowercased;
using platform::core::asciiUppercased;
using platform::core::JsonValue;
using platform::core::trimmed;

namespace {

// One week in seconds; copy k of the feed is moved back by k of these.
constexpr double kWeek = 7 * 86400.0;

/// The states (and the capital's district) that the feed names without a country, by name
/// and by postal code: "6km W of Cobb, California" or "1km N of Quarry near Auburn, CA".
struct USState {
    std::string_view name;
    std::string_view code;
};
// Entries are matched exactly and case-sensitively: "California" and "CA" match, while
// "california" and "ca" do not.
constexpr std::array<USState, 51> kUSStates{{
    {"Alabama", "AL"},        {"Alaska", "AK"},        {"Arizona", "AZ"},
    {"Arkansas", "AR"},       {"California", "CA"},    {"Colorado", "CO"},
    {"Connecticut", "CT"},    {"Delaware", "DE"},      {"Florida", "FL"},
    {"Georgia", "GA"},        {"Hawaii", "HI"},        {"Idaho", "ID"},
    {"Illinois", "IL"},       {"Indiana", "IN"},       {"Iowa", "IA"},
    {"Kansas", "KS"},         {"Kentucky", "KY"},      {"Louisiana", "LA"},
    {"Maine", "ME"},          {"Maryland", "MD"},      {"Massachusetts", "MA"},
    {"Michigan", "MI"},       {"Minnesota", "MN"},     {"Mississippi", "MS"},
    {"Missouri", "MO"},       {"Montana", "MT"},       {"Nebraska", "NE"},
    {"Nevada", "NV"},         {"New Hampshire", "NH"}, {"New Jersey", "NJ"},
    {"New Mexico", "NM"},     {"New York", "NY"},      {"North Carolina", "NC"},
    {"North Dakota", "ND"},   {"Ohio", "OH"},          {"Oklahoma", "OK"},
    {"Oregon", "OR"},         {"Pennsylvania", "PA"},  {"Rhode Island", "RI"},
    {"South Carolina", "SC"}, {"South Dakota", "SD"},  {"Tennessee", "TN"},
    {"Texas", "TX"},          {"Utah", "UT"},          {"Vermont", "VT"},
    {"Virginia", "VA"},       {"Washington", "WA"},    {"West Virginia", "WV"},
    {"Wisconsin", "WI"},      {"Wyoming", "WY"},       {"District of Columbia", "DC"},
}};

/// The last comma-separated part of a place text, trimmed.
std::string_view lastPlacePart(std::string_view place) {
    // With no comma the whole text is the part, so "Alaska" gives "Alaska", and "6km W of Cobb,
    // California" gives "California".
    const auto comma = place.rfind(',');
    return trimmed(comma == std::string_view::npos ? place : place.substr(comma + 1));
}

/// English country names as ICU writes them, to ISO codes.
const std::map<std::string, std::string, std::less<>>& countryCodesByName() {
    // The table is built once, on first call, from ICU's list of ISO country codes, keyed by each
    // code's English display name. A place naming a country in other words than ICU's finds no
    // code. If two codes share a name, emplace keeps the first.
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> codes;
        for (const char* const* code = icu::Locale::getISOCountries(); *code != nullptr; ++code) {
            icu::UnicodeString name;
            icu::Locale("", *code).getDisplayCountry(icu::Locale::getEnglish(), name);
            std::string text;
            name.toUTF8String(text);
            codes.emplace(std::move(text), *code);
        }
        return codes;
    }();
    return table;
}

// Gives none when the key is missing; when it is present, the result is whatever asString gives.
std::optional<std::string> textOf(const JsonValue& object, std::string_view key) {
    if (const auto value = object[key]) {
        return value->asString();
    }
    return std::nullopt;
}

std::optional<double> numberOf(const JsonValue& value) {
    return value.isNumber() ? value.asDouble() : std::nullopt;
}

// Writes the shortest round-trip text from to_chars, so 38.5 gives "38.5"; a conversion error
// gives "0".
std::string decimalText(double value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// Copy 0 keeps the identifier, while copy 2 of "us123" gives "us123-w2".
std::string withSuffix(const std::string& id, unsigned copy) {
    return copy == 0 ? id : id + "-w" + std::to_string(copy);
}

/// What one feature holds that the compact forms use; none when a required value is missing.
struct Feature {
    std::string id;
    std::string net;
    std::string place;
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<double> depth;
    double magnitude = 0.0;
    double time = 0.0;  // seconds
    std::optional<std::string> magnitudeType;
    std::optional<std::string> url;
    std::optional<std::string> status;
    std::optional<std::string> countryCode;  // of the place, the same for every copy
    std::optional<std::string> stateCode;    // of a place in the United States
    std::vector<std::string> otherIds;
    bool tsunami = false;
    std::int64_t feltReports = 0;

    // Gives none unless properties and geometry are objects and coordinates, id, net, place, a
    // numeric longitude and latitude, a numeric mag and a numeric time are all present. Every
    // other field is optional and simply stays empty.
    static std::optional<Feature> from(const JsonValue& feature) {
        const auto properties = feature["properties"];
        const auto geometry = feature["geometry"];
        if (!properties || !properties->isObject() || !geometry || !geometry->isObject()) {
            return std::nullopt;
        }
        const auto coordinates = (*geometry)["coordinates"];
        if (!coordinates) {
            return std::nullopt;
        }
        const auto position = coordinates->elements();
        const auto id = textOf(feature, "id");
        const auto net = textOf(*properties, "net");
        const auto place = textOf(*properties, "place");
        const auto magnitude = (*properties)["mag"];
        const auto time = (*properties)["time"];
        if (!id || !net || !place || position.size() < 2 || !position[0].isNumber() ||
            !position[1].isNumber() || !magnitude || !magnitude->isNumber() || !time ||
            !time->isNumber()) {
            return std::nullopt;
        }
        Feature made;
        made.id = *id;
        made.net = *net;
        made.place = *place;
        // GeoJSON coordinates put longitude first, then latitude.
        made.longitude = *position[0].asDouble();
        made.latitude = *position[1].asDouble();
        if (position.size() >= 3) {
            // A non-numeric depth leaves depth empty rather than rejecting the feature.
            made.depth = numberOf(position[2]);
        }
        made.magnitude = *magnitude->asDouble();
        // Feed times are in milliseconds, so 1,234,567 becomes 1234.567 seconds.
        made.time = *time->asDouble() / 1000.0;
        made.magnitudeType = textOf(*properties, "magType");
        made.url = textOf(*properties, "url");
        made.status = textOf(*properties, "status");
        made.countryCode = countryCodeForPlace(made.place);
        made.stateCode = stateCodeForPlace(made.place);
        // The ids text is split on commas, dropping empty parts, the feature's own id and repeats.
        // ",us1,ak2,ak2," with id us1 gives just ak2.
        if (const auto ids = textOf(*properties, "ids")) {
            std::stringstream stream(*ids);
            std::string part;
            while (std::getline(stream, part, ',')) {
                if (!part.empty() && part != made.id &&
                    std::find(made.otherIds.begin(), made.otherIds.end(), part) ==
                        made.otherIds.end()) {
                    made.otherIds.push_back(part);
                }
            }
        }
        if (const auto flag = (*properties)["tsunami"]) {
            // Only a value reading exactly 1.0 sets the flag; 0, any other number or a non-number
            // leaves it false.
            made.tsunami = flag->asDouble() == 1.0;
        }
        if (const auto felt = (*properties)["felt"]; felt && felt->isNumber()) {
            // A negative felt count is clamped to 0 before truncation, so it never yields a "felt"
            // key.
            made.feltReports = static_cast<std::int64_t>(std::max(0.0, *felt->asDouble()));
        }
        return made;
    }
};

// The status is matched ignoring ASCII case, so "Reviewed" maps like "reviewed". Any other status
// gives none, and the "rs" key is left out.
std::optional<std::string> reviewCodeFor(const std::optional<std::string>& status) {
    if (!status) {
        return std::nullopt;
    }
    const std::string lower = asciiLowercased(*status);
    if (lower == "reviewed") {
        return "0,2";
    }
    if (lower == "automatic") {
        return "1,0";
    }
    return std::nullopt;
}

/// The agency under which the backend lists an event of the feed: its networks all publish
/// through USGS, while the backend takes the events in Italy from INGV's catalogue.
std::string agencyFor(const Feature& feature) {
    // With no country code, the agency is "usgs".
    const std::string country = feature.countryCode.value_or("");
    return country == "IT" || country == "SM" || country == "VA" ? "ingv" : "usgs";
}

// Optional keys are written only when their source is present. The copy suffix and the shift apply
// alike to e_id, every related id and ot_epoch.
nlohmann::json compactEvent(const Feature& feature, unsigned copy, double shift) {
    nlohmann::json event = nlohmann::json::object();
    event["e_id"] = withSuffix(feature.id, copy);
    event["agency"] = agencyFor(feature);
    event["p"] = feature.place;
    event["lat"] = feature.latitude;
    event["lon"] = feature.longitude;
    event["ma"] = feature.magnitude;
    event["ot_epoch"] = feature.time + shift;
    if (feature.magnitudeType) {
        event["mt"] = *feature.magnitudeType;
    }
    if (feature.depth) {
        event["depth"] = *feature.depth;
    }
    if (feature.url) {
        event["link"] = *feature.url;
    }
    if (feature.countryCode) {
        event["cc"] = *feature.countryCode;
        // "cnt" is set only when there is a cc and a continent tag is found for it.
        if (auto continent = continentTagForCountry(*feature.countryCode)) {
            event["cnt"] = std::move(*continent);
        }
    }
    if (feature.stateCode) {
        event["st"] = *feature.stateCode;
    }
    if (feature.feltReports > 0) {
        event["felt"] = feature.feltReports;
    }
    if (!feature.otherIds.empty()) {
        std::string related;
        for (const auto& other : feature.otherIds) {
            // Related ids get the same copy suffix as e_id, so in copy 1 the related id "ak2"
            // becomes "ak2-w1".
            related += (related.empty() ? "" : ",") + withSuffix(other, copy);
        }
        event["related"] = related;
    }
    if (auto code = reviewCodeFor(feature.status)) {
        event["rs"] = std::move(*code);
    }
    return event;
}

// Writes one fixed decimal, so 4.56 gives "4.6" and 5 gives "5.0".
std::string magnitudeText(double magnitude) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << magnitude;
    return out.str();
}

nlohmann::json tsunamiStatement(const Feature& feature, unsigned copy, double shift) {
    nlohmann::json statement = nlohmann::json::object();
    statement["eval"] = 1;
    statement["e_id"] = withSuffix(feature.id, copy);
    statement["cat"] = "information";
    // The net is upper-cased, so "us" gives "Tsunami flag set in the US feed".
    statement["des"] = "Tsunami flag set in the " + asciiUppercased(feature.net) + " feed";
    statement["source"] = asciiUppercased(feature.net);
    statement["agency"] = agencyFor(feature);
    statement["title"] = "M" + magnitudeText(feature.magnitude) + " - " + feature.place;
    statement["loc"] = feature.place;
    // Here lat and lon are decimal texts, unlike the numbers in compact events.
    statement["lat"] = decimalText(feature.latitude);
    statement["lon"] = decimalText(feature.longitude);
    if (feature.countryCode) {
        statement["cc"] = *feature.countryCode;
    }
    if (feature.url) {
        statement["link"] = *feature.url;
    }
    statement["epoch"] = feature.time + shift;
    return statement;
}

}  // namespace

std::optional<std::string> continentTagForCountry(std::string_view countryCode) {
    if (countryCode == "AQ") {
        return "|Antarctica";
    }
    UErrorCode status = U_ZERO_ERROR;
    // When ICU does not know the code, getInstance fails or gives null, and the result is none.
    const icu::Region* region = icu::Region::getInstance(std::string(countryCode).c_str(), status);
    if (U_FAILURE(status) || region == nullptr) {
        return std::nullopt;
    }
    // The result is none when ICU places the region in no continent.
    const icu::Region* continent = region->getContainingRegion(URGN_CONTINENT);
    if (continent == nullptr) {
        return std::nullopt;
    }
    // UN M49 codes; the Americas split at South America.
    const std::string_view code = continent->getRegionCode();
    if (code == "002") {
        return "|Africa";
    }
    if (code == "009") {
        return "|Oceania";
    }
    if (code == "142") {
        return "|Asia";
    }
    if (code == "150") {
        return "|Europa";
    }
    // The Americas split by subcontinent: only a country inside South America gives "|Sudamerica",
    // and every other one in the Americas gives "|Nordamerica".
    if (code == "019") {
        const icu::Region* part = region->getContainingRegion(URGN_SUBCONTINENT);
        return part != nullptr && std::string_view(part->getRegionCode()) == "005" ? "|Sudamerica"
                                                                                   : "|Nordamerica";
    }
    return std::nullopt;
}

std::optional<std::string> stateCodeForPlace(std::string_view place) {
    // Both the name and the postal code are matched against this last part only, so a state named
    // earlier in the text is not found.
    const std::string_view last = lastPlacePart(place);
    // A state's name is written out; a two-letter part is a postal code only in its upper case.
    const auto found = std::find_if(
        kUSStates.begin(), kUSStates.end(),
        [last](const USState& state) { return last == state.name || last == state.code; });
    if (found == kUSStates.end()) {
        return std::nullopt;
    }
    return std::string(found->code);
}

std::optional<std::string> countryCodeForPlace(std::string_view place) {
    const std::string_view last = lastPlacePart(place);
    // An empty last part, as in a place ending with a comma, gives none.
    if (last.empty()) {
        return std::nullopt;
    }
    // States are tried before ICU's names, so a place ending in "Georgia" gives "US", never the
    // country Georgia.
    if (stateCodeForPlace(place)) {
        return "US";
    }
    const auto& codes = countryCodesByName();
    // The lookup is exact and case-sensitive against ICU's English names.
    if (const auto found = codes.find(last); found != codes.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<ConvertResult> convertFeed(std::string_view geojson, const ConvertOptions& options,
                                         std::string* error) {
    // The message is stored only when the caller passed a buffer.
    auto fail = [error](const char* message) -> std::optional<ConvertResult> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    // A non-finite instant would make every shifted time non-finite, so it is refused before
    // parsing.
    if (options.newestAt && !std::isfinite(*options.newestAt)) {
        return fail("the instant of the newest event is not a finite number");
    }
    const auto document = JsonValue::parse(geojson);
    if (!document) {
        return fail("the feed is not JSON");
    }
    const auto features = (*document)["features"];
    // The document must be an object whose "type" is "FeatureCollection" and whose "features" is
    // an array.
    if (!document->isObject() || textOf(*document, "type") != "FeatureCollection" || !features ||
        !features->isArray()) {
        return fail("the feed is not a GeoJSON FeatureCollection");
    }

    ConvertResult result;
    std::vector<Feature> kept;
    // skipped counts only invalid features. In tsunami mode, valid features without the flag are
    // dropped without being counted.
    features->forEachElement([&](const JsonValue& element) {
        auto feature = Feature::from(element);
        if (!feature) {
            ++result.skipped;
        } else if (!options.tsunami || feature->tsunami) {
            kept.push_back(std::move(*feature));
        }
    });
    // The stable sort keeps feed order among events at the same instant.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Feature& a, const Feature& b) { return a.time > b.time; });

    double shift = 0.0;
    if (options.newestAt && !kept.empty()) {
        // With the newest event at 1000 and newestAt at 5000, every time moves by 4000. With no
        // kept features, the shift stays 0.
        shift = *options.newestAt - kept.front().time;
    }

    result.list = nlohmann::json::array();
    // A copies value of 0 is treated as 1.
    const unsigned copies = std::max(options.copies, 1u);
    for (unsigned copy = 0; copy < copies; ++copy) {
        // With shift 4000, copy 1 moves by 4000 - 604,800 = -600,800 seconds.
        const double copyShift = shift - copy * kWeek;
        for (const Feature& feature : kept) {
            result.list.push_back(options.tsunami ? tsunamiStatement(feature, copy, copyShift)
                                                  : compactEvent(feature, copy, copyShift));
        }
    }
    // listed counts every copy: 3 kept features in 2 copies give 6, and the list then has 7
    // elements.
    result.listed = result.list.size();
    result.list.push_back({{"total", result.listed}});
    return result;
}

std::optional<std::string> convertFeedToText(std::string_view geojson,
                                             const ConvertOptions& options, std::string* error) {
    auto result = convertFeed(geojson, options, error);
    if (!result) {
        return std::nullopt;
    }
    // dump() with no indent gives compact text on one line.
    return result->list.dump();
}

std::optional<std::string> readFile(const std::string& path) {
    return platform::core::readFileContents(path);
}

}  // namespace riri::catalogue
