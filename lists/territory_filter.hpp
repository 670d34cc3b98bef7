#pragma once

#include <optional>
#include <string>

#include "model/ingv_event.hpp"
#include "platform/location/location.hpp"

namespace riri {

/// The list's territory filter as stored under "Settings.map.worldlistcountry":
/// "Mondo" (or nothing) for the whole world, "|current" for a distance around the device,
/// "|" and a continent key ("|Europa"), "US-" or "CA-" and a state or province code, or a
/// territory code ("IT"). A stored text that follows none of these forms (empty, blanks,
/// a lone "|", "US-" without a state, very long) reads as the whole world.
struct TerritoryFilter {
    enum class Kind { world, nearDevice, continent, state, territory };

    static constexpr const char* kWorld = "Mondo";
    static constexpr const char* kNearDevice = "|current";
    /// Radius around the device when "State.timelineFilterDistance" is absent or 0.
    static constexpr double kDefaultRadiusMeters = 500'000.0;

    Kind kind = Kind::world;
    std::string country;  ///< continent key with its "|", or territory code, or "US"/"CA"
    std::string state;    ///< the state or province of Kind::state

    static TerritoryFilter parse(const std::optional<std::string>& value);

    /// Whether an event passes. `device` and `radiusMeters` serve the distance filter: no
    /// device position lets nothing pass. A compared field that the event lacks fails.
    bool matches(const INGVEvent& event, const std::optional<platform::location::Location>& device,
                 double radiusMeters) const;
};

/// The magnitude threshold of the list's magnitude segment ("Settings.map.worldlistfilter"):
/// 3.95 for 1, 4.95 for 2, and -0.05 (everything) for 0 and any other value. A NaN
/// magnitude never passes.
float magnitudeThreshold(std::int64_t segment);
bool passesMagnitude(float magnitude, std::int64_t segment);

}  // namespace riri
