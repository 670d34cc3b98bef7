#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/location/coordinate.hpp"

namespace platform::location {

/// A gazetteer of populated places (GeoJSON Point features with "name", "iso_a2" and
/// "adm1name"), for naming the locality of a point.
class PopulatedPlaces {
  public:
    struct Place {
        std::string name;
        std::optional<std::string> isoCode;
        std::optional<std::string> administrativeArea;
        Coordinate coordinate;
    };

    static std::optional<PopulatedPlaces> load(const std::string& path);
    static std::optional<PopulatedPlaces> parse(std::string_view geojson);

    /// The nearest place within `maximumMeters` (great-circle distance); none beyond.
    std::optional<Place> nearest(Coordinate point, double maximumMeters) const;
    std::size_t size() const { return places_.size(); }

  private:
    std::vector<Place> places_;
};

}  // namespace platform::location
