#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/location/gazetteer.hpp"

namespace platform::components {

/// A session token grouping one user's autocomplete queries and the fetch that ends them.
struct AutocompleteSessionToken {
    std::string value;
};

struct AutocompletePrediction {
    std::string placeID;
    std::string title;          ///< "Rome, Lazio, Italy"
    std::string primaryText;    ///< the place: "Rome"
    std::string secondaryText;  ///< where it is: "Lazio, Italy"
};

/// The fields a place fetch asks for.
enum PlaceField : unsigned { placeFieldName = 1u << 0, placeFieldCoordinate = 1u << 1 };

struct PlaceDetails {
    std::optional<std::string> name;
    location::Coordinate coordinate;
};

/// The places service's client (autocomplete and place details), answering from the offline
/// gazetteer. The service key is a setting, absent by default, kept only in memory and never
/// written to the log. Answers come on a later turn of the main queue.
class PlacesClient {
  public:
    using PredictionsHandler =
        std::function<void(std::vector<AutocompletePrediction>, std::optional<core::Error>)>;
    using PlaceHandler =
        std::function<void(std::optional<PlaceDetails>, std::optional<core::Error>)>;

    static PlacesClient& shared();
    explicit PlacesClient(std::shared_ptr<const location::Gazetteer> gazetteer = nullptr);

    static void provideAPIKey(std::optional<std::string> key);
    static bool hasAPIKey();

    void findAutocompletePredictions(const std::string& query,
                                     const AutocompleteSessionToken& token,
                                     PredictionsHandler handler) const;
    /// The place of an identifier that an autocomplete answer gave: with the name when asked
    /// for; an unknown identifier answers an error of the domain "PlacesErrorDomain".
    void fetchPlace(const std::string& placeID, unsigned fields,
                    const AutocompleteSessionToken& token, PlaceHandler handler) const;

    /// Tests: the gazetteer the shared client answers from (none: the shared gazetteer).
    static void resetSharedForTesting(std::shared_ptr<const location::Gazetteer> gazetteer);

  private:
    std::shared_ptr<const location::Gazetteer> gazetteer() const;
    std::shared_ptr<const location::Gazetteer> gazetteer_;
};

}  // namespace platform::components
