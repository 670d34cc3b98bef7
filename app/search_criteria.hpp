#pragma once

#include <optional>
#include <string>

#include "model/riridodori_configuration.hpp"
#include "platform/core/date.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// The criteria of a catalogue search as a store holds them, with the text the search is shown
/// under. Empty: the latest events of the feed.
struct SearchCriteria {
    std::optional<platform::core::DateInterval> byDate;
    std::optional<platform::location::CircularRegion> byCircularRegion;
    std::optional<std::string> byTerritoryCode;
    std::optional<std::string> byAgency;
    std::optional<MapBoundsSearch> byMapBounds;
    std::optional<std::string> description;

    /// Any of the five criteria is set.
    bool any() const { return byDate || place(); }
    /// A criterion other than the dates is set.
    bool place() const { return byCircularRegion || byTerritoryCode || byAgency || byMapBounds; }
    friend bool operator==(const SearchCriteria&, const SearchCriteria&) = default;

    /// Whether both ask the backend for the same events; the description is only shown.
    bool asksTheSameAs(const SearchCriteria& other) const {
        return byDate == other.byDate && byCircularRegion == other.byCircularRegion &&
               byTerritoryCode == other.byTerritoryCode && byAgency == other.byAgency &&
               byMapBounds == other.byMapBounds;
    }
};

}  // namespace riri
