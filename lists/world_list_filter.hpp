#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lists/territory_filter.hpp"
#include "model/ingv_event.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/location.hpp"

namespace riri {

/// The phone world list's two filters together: the magnitude segment and the territory
/// filter, with the device position and radius that the distance filter needs.
struct WorldListFilter {
    using EventList = std::vector<std::shared_ptr<const INGVEvent>>;

    struct Result {
        EventList quakesFiltered;
        /// Retained events above the yesterday and the previous-days sections.
        std::size_t displayIeri = 0;
        std::size_t displayPast = 0;
    };

    std::int64_t segment = 0;
    TerritoryFilter territory;
    std::optional<platform::location::Location> device;
    double radiusMeters = TerritoryFilter::kDefaultRadiusMeters;

    /// From the segment under `segmentKey` (the phone list's own, or the tablet's segment
    /// shared with its map, "Settings.map.filter"), "Settings.map.worldlistcountry" and
    /// "State.timelineFilterDistance" (kilometres; absent or 0 is 500 km).
    static WorldListFilter fromDefaults(const platform::core::UserDefaults& defaults,
                                        std::optional<platform::location::Location> device,
                                        const char* segmentKey = "Settings.map.worldlistfilter");

    bool passes(const INGVEvent& event) const;
    /// The retained events of `quakes` in their order, and the section positions that `ieri`
    /// and `past` (positions in `quakes`) become among them.
    Result apply(const EventList* quakes, std::size_t ieri, std::size_t past) const;
};

}  // namespace riri
