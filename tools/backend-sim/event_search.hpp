#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/backend-sim/backend_replies.hpp"
#include "tools/backend-sim/event_catalogue.hpp"

namespace riri::sim {

/// Why a search path was refused: the envelope code and its message.
struct SearchError {
    BackendCode code = BackendCode::invalidArgs;
    std::string message;
};

/// One of the five catalogue searches, read from its request path:
///   eventsByRadius/<mag>/<start>,<end>/<km>/<lat>,<lon>
///   eventsByTerritory/<mag>/<start>,<end>/<code>
///   eventsByAgency/<mag>/<start>,<end>/<agency>
///   eventsByBounds/<mag>/<start>,<end>/<top-left lat>,<lon>/<bottom-right lat>,<lon>
///   eventsOlderThan/<mag>/<start>/<end>/<limit>/<IT|any>
struct EventSearch {
    enum class Kind { radius, territory, agency, bounds, olderThan };

    Kind kind = Kind::radius;
    float minMagnitude = 0.0F;
    std::uint64_t start = 0;  // whole seconds since 1970, both ends included
    std::uint64_t end = 0;
    std::uint64_t radiusKm = 0;
    double latitude = 0.0;  // centre of the radius search
    double longitude = 0.0;
    std::string territory;
    std::string agency;
    double topLeftLatitude = 0.0;
    double topLeftLongitude = 0.0;
    double bottomRightLatitude = 0.0;
    double bottomRightLongitude = 0.0;
    std::uint64_t pathLimit = 0;  // the older-than search repeats its limit in the path
    bool italyOnly = false;       // older-than scope "IT"

    static bool isSearchMethod(std::string_view method);

    /// `method` is the first path segment below the API root, `arguments` the decoded
    /// segments after it. None with `error` set when the path does not fit the method.
    static std::optional<EventSearch> parse(std::string_view method,
                                            const std::vector<std::string>& arguments,
                                            SearchError* error);

    bool matches(const CatalogueEvent& event) const;

    /// The matching events, newest first, at most `limit` of them; `total` receives the
    /// number of matches before the limit.
    std::vector<const CatalogueEvent*> run(const EventCatalogue& catalogue, std::size_t limit,
                                           std::size_t* total = nullptr) const;
};

/// A number of a path or parameter: the whole text in the C locale's decimal form, finite
/// (no blanks, no "+"); none otherwise.
std::optional<double> parseNumber(std::string_view text);
/// A whole non-negative number of a path or parameter, digits only; none otherwise.
std::optional<std::uint64_t> parseWhole(std::string_view text);

/// Great-circle distance in kilometres on a sphere of the Earth's mean radius.
double distanceKm(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace riri::sim
