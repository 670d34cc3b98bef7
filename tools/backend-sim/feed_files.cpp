/*
 * Turns a request path into a feed name and builds that feed's JSON body from the event catalogue
 * or the tsunami statements. FeedName::parse accepts a top-level file name or a two-letter country
 * widget path, either with an optional "-ext" marker. feedBody reads that marker to choose the
 * longer window. It walks the catalogue newest first, stops at the window's edge and filters by
 * magnitude and country. It caps the listed events at maxEvents while still counting past the cap,
 * and ends the array with a total element.
 */
#include "tools/backend-sim/feed_files.hpp"

#include <algorithm>

#include "platform/core/ascii_text.hpp"
#include "tools/backend-sim/backend_replies.hpp"
#include "tools/backend-sim/event_search.hpp"

namespace riri::sim {

namespace {

/// The country widget's count speaks of the last day ("... in the last 24 hours"), while its
/// list reaches as far back as the other feeds.
constexpr double kWidgetCountWindow = 86400.0;

// Only two ASCII letters pass, in either case: "de" and "DE" pass, while "D1" and "DEU" are
// rejected.
bool isCountryCode(std::string_view text) {
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

}  // namespace

std::optional<FeedName> FeedName::parse(std::string_view path) {
    FeedName name;
    std::string_view file = path;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        name.country = std::string(path.substr(0, slash));
        file = path.substr(slash + 1);
        if (!isCountryCode(name.country) || file.find('/') != std::string_view::npos) {
            return std::nullopt;
        }
    }
    constexpr std::string_view kExtension = ".json";
    // A file that is only ".json" is rejected, because its stem would be empty.
    if (file.size() <= kExtension.size() || !file.ends_with(kExtension)) {
        return std::nullopt;
    }
    std::string_view stem = file.substr(0, file.size() - kExtension.size());
    // The "-ext" marker is stripped before the stem is matched, so "world-ext.json" reads as world
    // with extended set, and "DE/widget-ext.json" as an extended widget.
    if (stem.ends_with("-ext")) {
        name.extended = true;
        stem.remove_suffix(4);
    }
    // A country prefix allows only the widget, and a bare "widget.json" falls through to the final
    // else and is rejected.
    if (!name.country.empty()) {
        if (stem != "widget") {
            return std::nullopt;
        }
        name.kind = Kind::countryWidget;
    } else if (stem == "world") {
        name.kind = Kind::world;
    } else if (stem == "world0") {
        name.kind = Kind::worldWithMinor;
    } else if (stem == "tsunami") {
        name.kind = Kind::tsunami;
    } else {
        return std::nullopt;
    }
    return name;
}

std::string feedBody(const FeedName& name, const EventCatalogue& catalogue,
                     const std::vector<nlohmann::json>& tsunamiStatements, double now,
                     const FeedSettings& settings) {
    nlohmann::json feed = nlohmann::json::array();
    std::size_t total = 0;
    if (name.kind == FeedName::Kind::tsunami) {
        // Statements are few; every feed form carries all of them.
        for (const auto& statement : tsunamiStatements) {
            feed.push_back(statement);
        }
        total = tsunamiStatements.size();
    } else {
        // With the default settings and now = 1,000,000, a plain feed keeps events at or after
        // 827,200 and an extended one keeps those at or after -209,600.
        const double oldest = now - (name.extended ? settings.extendedWindow : settings.window);
        const bool minorToo = name.kind == FeedName::Kind::worldWithMinor;
        for (const auto& event : catalogue.events()) {
            if (event.time < oldest) {
                break;  // newest first: nothing older can follow
            }
            // The magnitude is compared at float precision, the type of the setting. The world0
            // feed skips this check entirely.
            if (!minorToo && static_cast<float>(event.magnitude) < settings.minMagnitude) {
                continue;
            }
            // The territory is compared ignoring ASCII case because the country keeps the case it
            // had in the path.
            if (name.kind == FeedName::Kind::countryWidget &&
                !platform::core::equalsIgnoringAsciiCase(event.territory, name.country)) {
                continue;
            }
            // For a widget, only events under 24 hours old are counted, although the list keeps
            // the whole window. An event dated after now has a negative age and is counted.
            if (name.kind != FeedName::Kind::countryWidget ||
                now - event.time < kWidgetCountWindow) {
                ++total;
            }
            // The cap limits only what is listed, and total keeps counting past it.
            if (feed.size() < settings.maxEvents) {
                feed.push_back(event.compact);
            }
        }
    }
    // The total element comes after the events, so a feed with n listed events has n + 1 elements.
    feed.push_back({{"total", total}});
    return jsonText(feed);
}

}  // namespace riri::sim
