#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/location/gazetteer.hpp"

namespace platform::components {

/// One suggestion for a typed fragment: a place's name over its region and country.
struct LocalSearchCompletion {
    std::string title;
    std::string subtitle;
    std::string placeIdentifier;  ///< the gazetteer's identifier of the place
};

/// What a local search found of a place.
struct LocalSearchPlacemark {
    std::optional<std::string> name;
    std::optional<std::string> title;  ///< name, region and country in one line
    std::optional<std::string> locality;
    std::optional<std::string> isoCountryCode;
    location::Coordinate coordinate;
    /// The area the place covers, when known.
    std::optional<location::CircularRegion> region;
};

struct LocalSearchMapItem {
    std::optional<std::string> name;
    LocalSearchPlacemark placemark;
};

enum class LocalSearchResultType { address, pointOfInterest };

/// The platform's local search, answering from the offline gazetteer: suggestions for a
/// fragment and the places of a chosen suggestion or a natural-language query. Answers come
/// on a later turn of the main queue; nothing found is an empty answer, not an error.
class LocalSearch {
  public:
    using CompletionsHandler = std::function<void(std::vector<LocalSearchCompletion>)>;
    using SearchHandler =
        std::function<void(std::vector<LocalSearchMapItem>, std::optional<core::Error>)>;

    explicit LocalSearch(std::shared_ptr<const location::Gazetteer> gazetteer = nullptr);

    LocalSearchResultType resultTypes = LocalSearchResultType::address;
    std::size_t maximumResults = 20;

    void complete(const std::string& fragment, CompletionsHandler handler) const;
    void search(const LocalSearchCompletion& completion, SearchHandler handler) const;
    /// The places a text names; a country's code or name finds the country first, its
    /// region around its mainland.
    void search(const std::string& naturalLanguageQuery, SearchHandler handler) const;

    /// The map item of a gazetteer place: its name, "name, region, country" as title, and a
    /// region around it that grows with its population (5 km to 40 km).
    static LocalSearchMapItem mapItem(const location::GazetteerPlace& place);
    /// What a suggestion shows under a place's name: its region and country ("Lazio, Italy").
    static std::string placeSubtitle(const location::GazetteerPlace& place);

  private:
    std::shared_ptr<const location::Gazetteer> gazetteer_;
};

}  // namespace platform::components
