#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/date.hpp"
#include "platform/core/url.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// The map rectangle that a search asks for, as the map shows it, with a minimum magnitude.
struct MapBoundsSearch {
    platform::location::Coordinate topLeft;
    platform::location::Coordinate bottomRight;
    float magnitude = 0.0f;

    friend bool operator==(const MapBoundsSearch&, const MapBoundsSearch&) = default;
};

/// What one backend event request asks for: a root, then either a feed file or search
/// criteria. A plain value: a service keeps its own copy, so later changes to the caller's
/// description do not reach it. Only the app-group suite is shared (it is one suite anyway).
class RiridodoriConfiguration {
  public:
    /// A description against `baseURL` (the bare backend host when none is given, which is
    /// where the feed files live; callers pass backendBaseURL() for API requests), with
    /// `maxResults` 4000, scope "any", no criteria and no extended feed. A root text that is
    /// not a URL also gives the bare backend host.
    static RiridodoriConfiguration fromBaseURL(
        const std::optional<std::string>& baseURL = std::nullopt,
        std::optional<std::string> datafile = std::nullopt,
        std::optional<std::string> progressNotification = std::nullopt);

    platform::core::URL baseURL;
    /// Feed file name, such as "world.json" or "tsunami.json".
    std::optional<std::string> datafile;
    /// The "limit" of searches.
    std::uint64_t maxResults = 4000;
    std::optional<platform::core::DateInterval> search_byDate;
    std::optional<platform::location::CircularRegion> search_byCircularRegion;
    std::optional<std::string> search_byTerritoryCode;
    std::optional<std::string> search_byAgency;
    std::optional<MapBoundsSearch> search_byMapCoordinates;
    /// "any" or "IT"; read only by the search by date alone.
    std::string scope = "any";
    /// Ask for the extended variant of the feed file ("world-ext.json").
    bool extendedMode = false;
    /// Name under which download progress is posted.
    std::optional<std::string> progressNotification;

    /// The app-group suite, opened when the description was made; none if the platform
    /// refused it.
    const std::shared_ptr<platform::core::UserDefaults>& sharedDefaults() const {
        return sharedDefaults_;
    }

  private:
    explicit RiridodoriConfiguration(platform::core::URL root);

    std::shared_ptr<platform::core::UserDefaults> sharedDefaults_;
};

}  // namespace riri
