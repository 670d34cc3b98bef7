#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/riridodori_service.hpp"
#include "model/ingv_event.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// The past of an event's place, as the detail screens of both idioms ask for it: the events
/// of magnitude 3.5 or more within 50 km, from the catalogue's start to three days ago (the
/// last days are the live lists').
struct NearbyHistory {
    static constexpr float kMagnitude = 3.5f;
    static constexpr double kRadiusMetres = 50'000;
    static constexpr int kRadiusKilometres = 50;
    static constexpr int kRadiusMiles = 31;
    static constexpr double kRecentSecondsLeftOut = 3 * 86'400;

    /// Asks the backend; the completion runs on the service's queue, as its replies do.
    static void fetch(platform::location::Coordinate centre, const WebServiceOptions& options,
                      BackendCompletion completion);
    /// The toast that sums up what was found, in kilometres or miles; none when the oldest
    /// event found has no date to tell.
    static std::optional<std::string> summary(
        const std::vector<std::shared_ptr<const INGVEvent>>& found, bool metric);
};

}  // namespace riri
