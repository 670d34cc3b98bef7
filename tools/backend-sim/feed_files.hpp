#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/backend-sim/event_catalogue.hpp"

namespace riri::sim {

/// What the pre-built feed files hold.
struct FeedSettings {
    double window = 2.0 * 86400.0;           // how far back a plain feed reaches
    double extendedWindow = 14.0 * 86400.0;  // how far back an "-ext" feed reaches
    std::size_t maxEvents = 4000;            // events per feed file at most
    float minMagnitude = 2.0F;               // all feeds but world0 leave out minor events
};

/// A feed file name read from a request path (without the leading "/"): "world.json",
/// "world0.json", "tsunami.json", "<CC>/widget.json", each also with "-ext" before the
/// extension.
struct FeedName {
    enum class Kind { world, worldWithMinor, tsunami, countryWidget };
    Kind kind = Kind::world;
    bool extended = false;
    std::string country;  // countryWidget only, as in the path

    static std::optional<FeedName> parse(std::string_view path);
};

/// The body of a feed file: a JSON array of compact objects, newest first, followed by a
/// {"total": n} element that counts the events of the feed's window before the cap; a
/// country widget's counts only those less than 24 hours old (events dated ahead too).
std::string feedBody(const FeedName& name, const EventCatalogue& catalogue,
                     const std::vector<nlohmann::json>& tsunamiStatements, double now,
                     const FeedSettings& settings);

}  // namespace riri::sim
