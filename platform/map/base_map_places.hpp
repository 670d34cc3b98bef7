#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/graphics/user_interface_style.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_type.hpp"
#include "platform/map/written_name.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// The populated places whose names the base map writes (Natural Earth's populated places,
/// "simple"): the more important a place (its `scalerank`, then capitals, then its largest
/// population), the farther out its name shows. Names never overlap: at each zoom the places
/// are taken most important first, and a name whose box meets one already kept is left out.
/// The choice is made for the whole world at once, so that tiles drawn at different times
/// agree along their edges.
class BaseMapPlaces {
  public:
    struct Place {
        MapPoint point;
        std::string name;
        int rank = 10;  ///< 0: the most important
        std::int64_t population = 0;
        bool capital = false;
    };
    /// A name placed at a zoom: its place and its box in view points around the place.
    struct Label {
        std::size_t place = 0;
        graphics::Rect box;  ///< relative to the place's own point
        double fontSize = 11;
    };

    /// The places of a GeoJSON document of points, most important first.
    static BaseMapPlaces fromGeoJSON(std::string_view text);
    /// The places in the compact form of packed(); bytes that are not one give none.
    static BaseMapPlaces fromPacked(std::string_view bytes);
    /// The places of a file, packed or GeoJSON; a missing file gives none.
    static BaseMapPlaces fromFile(const std::string& path);
    /// The places as bytes that read back at once, most important first.
    std::string packed() const;

    /// The highest rank whose names show at a zoom; below zero, none do.
    static int rankLimit(double mapPointsPerPoint);

    const std::vector<Place>& places() const { return places_; }
    /// The names shown at a zoom, most important first (kept for the last few zooms).
    std::shared_ptr<const std::vector<Label>> labelsAt(double mapPointsPerPoint) const;

    /// Writes the names whose boxes meet the projection's visible area, but for those that
    /// would run into a name a marker writes: the marker's stays readable.
    void draw(graphics::GraphicsContext& context, const MapProjection& projection, MapType type,
              graphics::UserInterfaceStyle style,
              std::span<const WrittenName> markerNames = {}) const;

    BaseMapPlaces() = default;
    BaseMapPlaces(BaseMapPlaces&& other) noexcept : places_(std::move(other.places_)) {}
    BaseMapPlaces& operator=(BaseMapPlaces&& other) noexcept {
        places_ = std::move(other.places_);
        return *this;
    }

  private:
    std::vector<Label> placeLabels(double mapPointsPerPoint) const;

    std::vector<Place> places_;
    mutable std::mutex mutex_;
    /// The labels of the last few zooms, by map points per point.
    mutable std::map<double, std::shared_ptr<const std::vector<Label>>> kept_;
};

}  // namespace platform::map
