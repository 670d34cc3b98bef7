/*
 * Reads the five catalogue search paths into an EventSearch and filters catalogue events with it.
 * parse checks the method name, then reads the segments in path order through ArgumentReader. The
 * reader keeps only the first fault as a SearchError and returns zeros after it, so parse can read
 * every field and test for failure once at the end. matches applies the magnitude floor and the
 * whole-second window shared by all searches, then the test for the search's kind. run walks the
 * catalogue in its newest-first order, keeps up to the limit and counts every match.
 */
#include "tools/backend-sim/event_search.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "platform/core/ascii_text.hpp"
#include "tools/backend-sim/backend_replies.hpp"

namespace riri::sim {

namespace {

std::string textOf(const nlohmann::json& compact, const char* key) {
    const auto found = compact.find(key);
    return found != compact.end() && found->is_string() ? found->get<std::string>() : "";
}

/// A territory code as the catalogue search sends it: "@" and a continent ("@EU"), a country
/// and a state or province ("US-CA"), or a country ("IT").
bool inTerritory(const CatalogueEvent& event, const std::string& code) {
    using platform::core::equalsIgnoringAsciiCase;
    // "@EU" compares continentCode of the event's "cnt" text with "EU", ignoring case; when
    // continentCode gives none, the event never matches.
    if (code.size() == 3 && code.front() == '@') {
        const auto continent = continentCode(textOf(event.compact, "cnt"));
        return continent && equalsIgnoringAsciiCase(*continent, code.substr(1));
    }
    // "US-CA" requires territory "US" and an "st" field of "CA", both compared ignoring case.
    if (code.size() > 3 && code[2] == '-') {
        return equalsIgnoringAsciiCase(event.territory, code.substr(0, 2)) &&
               equalsIgnoringAsciiCase(textOf(event.compact, "st"), code.substr(3));
    }
    // Any other code must equal the whole territory, ignoring case.
    return equalsIgnoringAsciiCase(event.territory, code);
}

}  // namespace

namespace {

// Mean Earth radius in kilometres, used by distanceKm.
constexpr double kEarthRadiusKm = 6371.0088;

// "a,b" as two parts; none without exactly one comma.
std::optional<std::pair<std::string_view, std::string_view>> splitPair(std::string_view text) {
    auto comma = text.find(',');
    // A second comma is refused, so "1,2,3" is not read as a pair.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{text.substr(0, comma), text.substr(comma + 1)};
}

// Reads the arguments one by one and remembers the first fault.
class ArgumentReader {
  public:
    ArgumentReader(const std::vector<std::string>& arguments, SearchError* error)
        : arguments_(arguments), error_(error) {}

    bool failed() const { return failed_; }

    std::string_view next(const char* what) {
        // Records "missing <what>". The empty view returned then fails any later parse, but only
        // this first message is kept.
        if (index_ >= arguments_.size()) {
            fail(BackendCode::missingArgs, std::string("missing ") + what);
            return {};
        }
        return arguments_[index_++];
    }

    void expectEnd() {
        // Skipped after a fault so that the earlier message survives.
        if (!failed_ && index_ != arguments_.size()) {
            fail(BackendCode::invalidArgs, "too many path segments");
        }
    }

    float magnitude() {
        // If next failed, parseNumber also fails on the empty text, and invalid is then ignored by
        // fail.
        auto value = parseNumber(next("minimum magnitude"));
        if (!value) {
            invalid("minimum magnitude");
            return 0.0F;
        }
        return static_cast<float>(*value);
    }

    std::uint64_t whole(std::string_view text, const char* what) {
        auto value = parseWhole(text);
        if (!value) {
            invalid(what);
        }
        // Returns 0 when the text is not whole; the fault is already recorded.
        return value.value_or(0);
    }

    // "lat,lon" with both inside their ranges.
    std::pair<double, double> coordinate(const char* what) {
        auto text = next(what);
        // A missing segment is already recorded, so zeros are returned without parsing.
        if (failed_) {
            return {};
        }
        auto parts = splitPair(text);
        auto lat = parts ? parseNumber(parts->first) : std::nullopt;
        auto lon = parts ? parseNumber(parts->second) : std::nullopt;
        // Exactly ±90 and ±180 are accepted; "91,0" or "0,-181" are refused.
        if (!lat || !lon || std::fabs(*lat) > 90.0 || std::fabs(*lon) > 180.0) {
            invalid(what);
            return {};
        }
        return {*lat, *lon};
    }

    // "start,end", the window of every search but the older-than one.
    std::pair<std::uint64_t, std::uint64_t> window() {
        auto text = next("time window");
        if (failed_) {
            return {};
        }
        auto parts = splitPair(text);
        if (!parts) {
            invalid("time window");
            return {};
        }
        // Both halves are parsed even if the first fails; "abc,5" reports "invalid start time",
        // because fail keeps the first message.
        return {whole(parts->first, "start time"), whole(parts->second, "end time")};
    }

    void invalid(const char* what) {
        fail(BackendCode::invalidArgs, std::string("invalid ") + what);
    }

  private:
    void fail(BackendCode code, std::string message) {
        // The first fault wins: later calls change neither the flag nor the error.
        if (failed_) {
            return;
        }
        failed_ = true;
        if (error_) {
            *error_ = SearchError{code, std::move(message)};
        }
    }

    const std::vector<std::string>& arguments_;
    SearchError* error_;
    std::size_t index_ = 0;
    bool failed_ = false;
};

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [last, status] = std::from_chars(text.data(), end, value);
    // from_chars must consume the whole text. "4.3x" stops short, "inf" and "nan" parse but fail
    // isfinite, and a leading "+" is refused.
    if (text.empty() || status != std::errc{} || last != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> parseWhole(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [last, status] = std::from_chars(text.data(), end, value);
    // A value above the uint64 maximum gives result_out_of_range, and a "-" sign is refused for an
    // unsigned type.
    if (text.empty() || status != std::errc{} || last != end) {
        return std::nullopt;
    }
    return value;
}

double distanceKm(double latitude1, double longitude1, double latitude2, double longitude2) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double dLat = (latitude2 - latitude1) * kRadians;
    const double dLon = (longitude2 - longitude1) * kRadians;
    // Haversine: a is the square of half the chord between the points on a unit sphere.
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(latitude1 * kRadians) * std::cos(latitude2 * kRadians) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // min keeps rounding from passing asin a value above 1. From (0,0) to (0,180) the result is pi
    // times the radius, about 20015 km.
    return 2.0 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

bool EventSearch::isSearchMethod(std::string_view method) {
    return method == "eventsByRadius" || method == "eventsByTerritory" ||
           method == "eventsByAgency" || method == "eventsByBounds" || method == "eventsOlderThan";
}

std::optional<EventSearch> EventSearch::parse(std::string_view method,
                                              const std::vector<std::string>& arguments,
                                              SearchError* error) {
    if (!isSearchMethod(method)) {
        if (error) {
            *error = SearchError{BackendCode::methodNotFound, "unknown API method"};
        }
        return std::nullopt;
    }
    EventSearch search;
    ArgumentReader reader(arguments, error);
    // Magnitude is the first segment of every path; the rest are read in the order the path gives
    // them.
    search.minMagnitude = reader.magnitude();
    if (method == "eventsOlderThan") {
        search.kind = Kind::olderThan;
        search.start = reader.whole(reader.next("start time"), "start time");
        search.end = reader.whole(reader.next("end time"), "end time");
        search.pathLimit = reader.whole(reader.next("limit"), "limit");
        auto scope = reader.next("scope");
        // Checked only when nothing failed earlier; only "IT" and "any" are accepted, in that
        // exact case.
        if (!reader.failed() && scope != "IT" && scope != "any") {
            reader.invalid("scope");
        }
        search.italyOnly = scope == "IT";
    } else {
        std::tie(search.start, search.end) = reader.window();
        if (method == "eventsByRadius") {
            search.kind = Kind::radius;
            search.radiusKm = reader.whole(reader.next("radius"), "radius");
            std::tie(search.latitude, search.longitude) = reader.coordinate("centre");
        } else if (method == "eventsByTerritory") {
            search.kind = Kind::territory;
            // Territory and agency are stored as given; case is ignored only in matches.
            search.territory = reader.next("territory code");
        } else if (method == "eventsByAgency") {
            search.kind = Kind::agency;
            search.agency = reader.next("agency");
        } else {
            search.kind = Kind::bounds;
            std::tie(search.topLeftLatitude, search.topLeftLongitude) =
                reader.coordinate("top-left corner");
            std::tie(search.bottomRightLatitude, search.bottomRightLongitude) =
                reader.coordinate("bottom-right corner");
        }
    }
    // Segments left after the last expected field are refused.
    reader.expectEnd();
    if (reader.failed()) {
        return std::nullopt;
    }
    return search;
}

bool EventSearch::matches(const CatalogueEvent& event) const {
    // The client writes the minimum as a 32-bit float; compare in that precision so that
    // 4.3 asks for the events of magnitude 4.3.
    if (static_cast<float>(event.magnitude) < minMagnitude) {
        return false;
    }
    // Whole seconds at both ends: an event at end + 0.5 s still falls in the last second.
    if (event.time < static_cast<double>(start) || event.time >= static_cast<double>(end) + 1.0) {
        return false;
    }
    switch (kind) {
        case Kind::radius:
            return distanceKm(latitude, longitude, event.latitude, event.longitude) <=
                   static_cast<double>(radiusKm);
        case Kind::territory:
            return inTerritory(event, territory);
        case Kind::agency:
            return platform::core::equalsIgnoringAsciiCase(event.agency, agency);
        case Kind::bounds: {
            // The corners may come in either latitude order, since the box takes their minimum and
            // maximum.
            const double south = std::min(topLeftLatitude, bottomRightLatitude);
            const double north = std::max(topLeftLatitude, bottomRightLatitude);
            if (event.latitude < south || event.latitude > north) {
                return false;
            }
            // A rectangle whose west edge lies east of its east edge crosses the 180th
            // meridian.
            if (topLeftLongitude <= bottomRightLongitude) {
                return event.longitude >= topLeftLongitude &&
                       event.longitude <= bottomRightLongitude;
            }
            // With a top-left longitude of 170 and a bottom-right one of -170, 175 and -175 match
            // but 0 does not.
            return event.longitude >= topLeftLongitude || event.longitude <= bottomRightLongitude;
        }
        case Kind::olderThan:
            // Apart from the shared checks, the scope "IT" compares territory exactly, with case,
            // unlike inTerritory.
            return !italyOnly || event.territory == "IT";
    }
    // Reached only for a value outside the enum's five kinds.
    return false;
}

std::vector<const CatalogueEvent*> EventSearch::run(const EventCatalogue& catalogue,
                                                    std::size_t limit, std::size_t* total) const {
    std::vector<const CatalogueEvent*> found;
    std::size_t count = 0;
    for (const auto& event : catalogue.events()) {
        if (matches(event)) {
            ++count;
            // Matching goes on past the limit so that total counts every match; a limit of 0
            // returns nothing but still counts.
            if (found.size() < limit) {
                found.push_back(&event);
            }
        }
    }
    if (total) {
        *total = count;
    }
    return found;
}

}  // namespace riri::sim
