#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/location/coordinate.hpp"
#include "platform/location/country_polygons.hpp"

namespace platform::location {

/// A populated place of the offline gazetteer.
struct GazetteerPlace {
    std::string identifier;   ///< stable for a given data file: "ne-<line of the feature>"
    std::string name;         ///< as written locally ("São Paulo")
    std::string asciiName;    ///< the same in ASCII ("Sao Paulo")
    std::string countryCode;  ///< ISO 3166 alpha-2, "" when the data has none
    std::string countryName;
    std::string adminName;  ///< first-level division ("Lazio")
    Coordinate coordinate;
    std::int64_t population = 0;
};

/// A country or territory of the gazetteer.
struct GazetteerCountry {
    std::string code;  ///< ISO 3166 alpha-2
    std::string name;
    std::string continent;
};

/// Names, positions and outlines of the world's populated places and countries, read once from
/// Natural Earth's GeoJSON files (populated places "simple", admin-0 countries): the one
/// source of place names for searches by name and for the reverse geocoder. A missing or
/// unreadable file gives an empty gazetteer: searches find nothing, nothing fails.
/// Immutable once loaded, so any thread may read it.
class Gazetteer {
  public:
    static constexpr const char* kPlacesFile = "ne_10m_populated_places_simple.geojson";
    static constexpr const char* kCountriesFile = "ne_50m_admin_0_countries.geojson";

    /// Reads the two files of `directory`.
    static std::shared_ptr<const Gazetteer> load(const std::string& directory);
    /// The gazetteer of the application, read on first use from the data folder: the
    /// environment's RIRIDODORI_BASEMAP_DIR, else "basemap" in the main bundle's resources.
    static std::shared_ptr<const Gazetteer> shared();
    /// Tests: the folder the next shared() reads (none: back to the default), forgetting the
    /// one already read.
    static void setSharedDirectoryForTesting(std::optional<std::string> directory);

    const std::vector<GazetteerPlace>& places() const { return places_; }
    const std::vector<GazetteerCountry>& countries() const { return countries_; }

    /// Places whose name (or ASCII name) begins with the text, or has a word that does, case
    /// and accents aside; the whole name first, then by population. At most `limit`.
    std::vector<const GazetteerPlace*> search(std::string_view text, std::size_t limit) const;
    const GazetteerPlace* place(std::string_view identifier) const;
    const GazetteerCountry* country(std::string_view code) const;
    /// The country a text names: its code or its name, case and accents aside.
    const GazetteerCountry* countryNamed(std::string_view text) const;
    /// A circle around a country's mainland; none without its outline.
    std::optional<CircularRegion> countryArea(std::string_view code) const;

    /// The place nearest to the point within `maximumMeters` (great-circle distance), if any.
    const GazetteerPlace* nearest(Coordinate point, double maximumMeters) const;
    /// The country whose outline holds the point (even-odd over its rings, so lakes and
    /// enclaves count); none at sea or without the countries file.
    std::optional<CountryPolygons::Country> countryAt(Coordinate point) const;

    /// Lower-case ASCII letters, digits and single blanks of a text: what searches compare.
    static std::string searchKey(std::string_view text);

  private:
    std::vector<GazetteerPlace> places_;
    std::vector<std::string> keys_;  ///< searchKey of each place's ASCII name
    std::vector<std::string> localKeys_;
    std::unordered_map<std::string, std::size_t> byIdentifier_;
    std::vector<GazetteerCountry> countries_;
    std::optional<CountryPolygons> outlines_;
};

}  // namespace platform::location
