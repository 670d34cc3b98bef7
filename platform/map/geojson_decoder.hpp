#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/map/annotation.hpp"
#include "platform/map/overlay.hpp"

namespace platform::map {

/// One feature of a GeoJSON document: its shapes (a Polygon, Polyline, MultiPolygon or
/// MultiPolyline per geometry; a collection gives its members), its points, and its
/// "properties" as raw JSON text (none when absent or null).
struct GeoJSONFeature {
    std::vector<std::shared_ptr<Overlay>> shapes;
    std::vector<std::shared_ptr<PointAnnotation>> points;
    std::optional<std::string> properties;
    std::optional<std::string> identifier;
};

/// Reads a FeatureCollection or a single Feature. Geometries that are malformed (a position
/// that is not two numbers, a ring of fewer than four positions) are left out; a document
/// that is not GeoJSON gives none.
class GeoJSONDecoder {
  public:
    static std::optional<std::vector<GeoJSONFeature>> decode(std::string_view json);
};

}  // namespace platform::map
