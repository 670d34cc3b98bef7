#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/location/coordinate.hpp"

namespace platform::core {
class JsonValue;
}

namespace platform::location {

/// Countries as polygons (GeoJSON Polygon and MultiPolygon features with "ISO_A2" or, where
/// that is "-99", "ISO_A2_EH", and "NAME_EN" or "NAME"), for finding the country of a point.
class CountryPolygons {
  public:
    struct Country {
        std::string isoCode;
        std::string name;
    };

    /// From the "features" array of a GeoJSON document; none when no feature is a usable
    /// country.
    static std::optional<CountryPolygons> fromFeatures(const core::JsonValue& features);

    /// The country whose area holds the point (even-odd over its rings, so holes count).
    std::optional<Country> countryAt(Coordinate point) const;
    /// A circle around the country's largest ring (its mainland, not its far islands or
    /// territories); none for an unknown code.
    std::optional<CircularRegion> mainArea(std::string_view isoCode) const;
    std::size_t size() const { return shapes_.size(); }

  private:
    struct Ring {
        std::vector<Coordinate> points;
    };
    struct Shape {
        Country country;
        std::vector<Ring> rings;
        double south = 90, north = -90, west = 180, east = -180;
    };
    std::vector<Shape> shapes_;
};

}  // namespace platform::location
