/*
 * Reads the world list's filter settings from user defaults and applies them to an event list.
 * While applying, it counts how many retained events lie before the yesterday and previous-days
 * positions.
 */
#include "lists/world_list_filter.hpp"

namespace riri {

namespace {

constexpr const char* kWorldListCountryKey = "Settings.map.worldlistcountry";
constexpr const char* kDistanceKey = "State.timelineFilterDistance";

}  // namespace

WorldListFilter WorldListFilter::fromDefaults(const platform::core::UserDefaults& defaults,
                                              std::optional<platform::location::Location> device,
                                              const char* segmentKey) {
    WorldListFilter filter;
    filter.segment = defaults.integer(segmentKey);
    filter.territory = TerritoryFilter::parse(defaults.string(kWorldListCountryKey));
    filter.device = std::move(device);
    const double kilometres = defaults.doubleValue(kDistanceKey);
    // A stored 0, which is also what an absent key reads as, gives the default radius; 2.5 gives
    // 2500 m.
    filter.radiusMeters =
        kilometres == 0 ? TerritoryFilter::kDefaultRadiusMeters : kilometres * 1000.0;
    return filter;
}

bool WorldListFilter::passes(const INGVEvent& event) const {
    // An event has to pass both the magnitude segment and the territory test.
    return passesMagnitude(event.magnitude, segment) &&
           territory.matches(event, device, radiusMeters);
}

WorldListFilter::Result WorldListFilter::apply(const EventList* quakes, std::size_t ieri,
                                               std::size_t past) const {
    Result result;
    // A null list gives an empty result with both counts at zero.
    if (!quakes) {
        return result;
    }
    for (std::size_t index = 0; index < quakes->size(); ++index) {
        const auto& event = (*quakes)[index];
        if (!event || !passes(*event)) {
            continue;
        }
        result.quakesFiltered.push_back(event);
        // Only retained events are counted before each boundary. With five events, ieri 3, and
        // indices 0, 2 and 4 passing, displayIeri is 2; null events are neither kept nor counted.
        result.displayIeri += index < ieri ? 1 : 0;
        result.displayPast += index < past ? 1 : 0;
    }
    return result;
}

}  // namespace riri
