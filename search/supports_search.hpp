#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/riridodori_singleton.hpp"
#include "model/riridodori_configuration.hpp"
#include "platform/core/date.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// A screen that shows the world store and runs catalogue searches on it (the event lists and
/// the events map). The criteria live in the store; each setter keeps at most one of region,
/// territory, agency and map rectangle (the date range combines with any), gives the search
/// its display text and makes the host reload at once, forced.
class SupportsSearch {
  public:
    virtual ~SupportsSearch() = default;

    // What a host provides -----------------------------------------------------------------
    /// The host's world store; the operations do nothing without one.
    virtual const std::shared_ptr<RiridodoriSingleton>& eqs() const = 0;
    /// The range last picked in the host's date-range picker.
    virtual std::optional<platform::core::DateInterval> searchInterval() const = 0;
    virtual void resetMagnitudeFilter() = 0;
    virtual void loadEvents(bool force) = 0;
    /// List hosts drop their country filter when a criterion is set; the map keeps its own.
    virtual void clearCountryFilterForSearch() {}
    /// The map writes a territory search's name in capitals; a list keeps it as picked.
    virtual bool upperCasesTerritoryDescription() const { return false; }

    // The shared operations ----------------------------------------------------------------
    void searchByRegion(const std::optional<platform::location::CircularRegion>& region,
                        const std::optional<std::string>& description);
    void searchByTerritoryCode(const std::optional<std::string>& code,
                               const std::optional<std::string>& description);
    void searchByAgency(const std::optional<std::string>& code,
                        const std::optional<std::string>& name);
    void searchByMapBounds(const std::optional<platform::location::Coordinate>& topLeft,
                           const std::optional<platform::location::Coordinate>& bottomRight,
                           float minMagnitude);
    /// The date range of searchInterval() as whole days, or no date at all.
    void searchByDate();
    /// Clears the search by place, territory, agency and map rectangle (not the dates). False
    /// without a store.
    bool clearPlaceCriteria();
    /// Whether any of the five criteria is set.
    bool searchIsActive() const;

    // Texts and bounds ---------------------------------------------------------------------
    /// "ROME (R:50km)": the place up to its first comma, upper-cased, with the radius in
    /// whole kilometres (truncated) or miles (rounded).
    static std::string regionDescription(const std::string& description, double radiusMeters,
                                         bool metric);
    /// The interval from the start of its first day (00:00:00) to the last second of its last
    /// day (23:59:59) in the device's calendar; a range given end first is put in order.
    static platform::core::DateInterval wholeDays(const platform::core::DateInterval& interval);
    /// A rectangle the backend reads: latitudes within ±90, longitudes within ±180 (a map
    /// wider than the world covers every longitude; a rectangle across the 180th meridian
    /// keeps its west edge east of its east edge).
    static MapBoundsSearch normalizedBounds(platform::location::Coordinate topLeft,
                                            platform::location::Coordinate bottomRight,
                                            float minMagnitude);

  private:
    /// Clears the criteria that cannot go with a new one, resets the filters and sets the
    /// extended mode: the common start of the four setters. False without a store.
    bool prepareCriterion();
};

}  // namespace riri
