/*
 * Implements the shared catalogue-search operations on the host's store. Each of the four place
 * setters checks the store and its inputs, then calls prepareCriterion. It then sets its one
 * criterion and a display text, and calls loadEvents(true). The date search only clears the place
 * criteria before setting or clearing the range. Static helpers build the region text, whole-day
 * ranges and a normalized map rectangle.
 */
#include "search/supports_search.hpp"

#include <algorithm>
#include <cmath>

#include "model/units.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_case.hpp"

namespace riri {

namespace core = platform::core;
namespace location = platform::location;

namespace {

constexpr double kMetresPerKilometre = 1000.0;
constexpr double kKilometresPerMile = 1.609;

// fmod keeps the sign of its input, hence the +360 step. For example 190 becomes -170, -190
// becomes 170, and 180 becomes -180.
double wrappedLongitude(double longitude) {
    const double wrapped = std::fmod(longitude + 180.0, 360.0);
    return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

}  // namespace

bool SupportsSearch::clearPlaceCriteria() {
    const auto& store = eqs();
    if (!store) {
        return false;
    }
    // The date criterion is left alone, so a date range combines with any place criterion.
    store->setSearch_byCircularRegion(std::nullopt);
    store->setSearch_byTerritoryCode(std::nullopt);
    store->setSearch_byAgency(std::nullopt);
    store->setSearch_byMapBounds(std::nullopt);
    return true;
}

bool SupportsSearch::prepareCriterion() {
    if (!clearPlaceCriteria()) {
        return false;
    }
    resetMagnitudeFilter();
    clearCountryFilterForSearch();
    eqs()->setExtendedMode(true);
    return true;
}

void SupportsSearch::searchByRegion(const std::optional<location::CircularRegion>& region,
                                    const std::optional<std::string>& description) {
    const auto store = eqs();
    // If anything is missing, nothing changes and no reload happens.
    if (!store || !region || !description) {
        return;
    }
    // Its result can be ignored because the store was checked just above.
    prepareCriterion();
    store->setSearch_byCircularRegion(region);
    store->setSearchDescription(regionDescription(*description, region->radius, usesMetric()));
    loadEvents(true);
}

void SupportsSearch::searchByTerritoryCode(const std::optional<std::string>& code,
                                           const std::optional<std::string>& description) {
    const auto store = eqs();
    if (!store || !code || !description) {
        return;
    }
    prepareCriterion();
    store->setSearch_byTerritoryCode(code);
    store->setSearchDescription(
        upperCasesTerritoryDescription() ? core::upperCasedText(*description) : *description);
    loadEvents(true);
}

void SupportsSearch::searchByAgency(const std::optional<std::string>& code,
                                    const std::optional<std::string>& name) {
    const auto store = eqs();
    if (!store || !code || !name) {
        return;
    }
    prepareCriterion();
    store->setSearch_byAgency(code);
    store->setSearchDescription(core::upperCasedText(*name));
    loadEvents(true);
}

void SupportsSearch::searchByMapBounds(const std::optional<location::Coordinate>& topLeft,
                                       const std::optional<location::Coordinate>& bottomRight,
                                       float minMagnitude) {
    const auto store = eqs();
    if (!store || !topLeft || !bottomRight) {
        return;
    }
    // Checked before prepareCriterion, so a rejected rectangle leaves the current criteria in
    // place.
    for (const double value :
         {topLeft->latitude, topLeft->longitude, bottomRight->latitude, bottomRight->longitude}) {
        if (!std::isfinite(value)) {
            return;  // a map without a usable rectangle searches nothing
        }
    }
    prepareCriterion();
    store->setSearch_byMapBounds(normalizedBounds(*topLeft, *bottomRight, minMagnitude));
    store->setSearchDescription(core::upperCasedText(core::localized("search on map")));
    loadEvents(true);
}

void SupportsSearch::searchByDate() {
    // Unlike the place setters, this does not reset the magnitude or country filters. It sets
    // extended mode only when a range exists.
    if (!clearPlaceCriteria()) {
        return;
    }
    const auto store = eqs();
    store->setSearchDescription(std::nullopt);
    if (const auto interval = searchInterval()) {
        store->setExtendedMode(true);
        store->setSearch_byDate(wholeDays(*interval));
    } else {
        store->setSearch_byDate(std::nullopt);
    }
    loadEvents(true);
}

bool SupportsSearch::searchIsActive() const {
    const auto& store = eqs();
    return store && (store->search_byDate() || store->search_byCircularRegion() ||
                     store->search_byTerritoryCode() || store->search_byAgency() ||
                     store->search_byMapBounds());
}

std::string SupportsSearch::regionDescription(const std::string& description, double radiusMeters,
                                              bool metric) {
    // With no comma, find returns npos and the whole text is kept: "Rome, Italy" gives "Rome".
    const std::string place = description.substr(0, description.find(','));
    const double km = radiusMeters / kMetresPerKilometre;
    // For example, 80500 m is 80.5 km, shown as 80 km (truncated) or as 80.5/1.609 ≈ 50.03,
    // rounded to 50 mi.
    const double shown = metric ? std::trunc(km) : std::round(km / kKilometresPerMile);
    // A non-finite radius shows as 0 instead of converting an infinity or NaN to an integer.
    const auto whole = std::isfinite(shown) ? static_cast<long long>(shown) : 0LL;
    return core::upperCasedText(place) + " (R:" + std::to_string(whole) + (metric ? "km)" : "mi)");
}

core::DateInterval SupportsSearch::wholeDays(const core::DateInterval& interval) {
    const auto calendar = core::Calendar::current();
    const core::Date first = std::min(interval.start, interval.end);
    const core::Date last = std::max(interval.start, interval.end);
    return {calendar.settingTimeOfDay(first, 0, 0, 0), calendar.settingTimeOfDay(last, 23, 59, 59)};
}

MapBoundsSearch SupportsSearch::normalizedBounds(location::Coordinate topLeft,
                                                 location::Coordinate bottomRight,
                                                 float minMagnitude) {
    MapBoundsSearch bounds;
    bounds.magnitude = minMagnitude;
    // Latitudes are clamped, not wrapped, so 95 becomes 90.
    bounds.topLeft.latitude = std::clamp(topLeft.latitude, -90.0, 90.0);
    bounds.bottomRight.latitude = std::clamp(bottomRight.latitude, -90.0, 90.0);
    // The width is measured on the raw longitudes before wrapping: -200 to 170 spans 370, so every
    // longitude is covered.
    if (bottomRight.longitude - topLeft.longitude >= 360.0) {
        bounds.topLeft.longitude = -180.0;
        bounds.bottomRight.longitude = 180.0;
    } else {
        bounds.topLeft.longitude = wrappedLongitude(topLeft.longitude);
        bounds.bottomRight.longitude = wrappedLongitude(bottomRight.longitude);
        // The east edge on the 180th meridian stays east.
        if (bottomRight.longitude > topLeft.longitude && bounds.bottomRight.longitude == -180.0) {
            bounds.bottomRight.longitude = 180.0;
        }
    }
    return bounds;
}

}  // namespace riri
