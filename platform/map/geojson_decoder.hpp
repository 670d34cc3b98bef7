#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json_value.hpp"
#include "platform/map/annotation.hpp"
#include "platform/map/overlay.hpp"

namespace platform::map {

enum class GeoJSONGeometryType {
    point,
    multiPoint,
    lineString,
    multiLineString,
    polygon,
    multiPolygon
};

/// One geometry of a feature: a Point or MultiPoint gives its positions in `coordinates`,
/// every other kind one `shape` (Polyline, MultiPolyline, Polygon or MultiPolygon).
struct GeoJSONGeometry {
    GeoJSONGeometryType type = GeoJSONGeometryType::point;
    std::shared_ptr<Overlay> shape;
    std::vector<location::Coordinate> coordinates;
};

/// One feature of a GeoJSON document: its geometries in document order (a collection gives
/// its members), and its "properties" (none when absent or null).
struct GeoJSONFeature {
    std::vector<GeoJSONGeometry> geometries;
    /// Shares the parsed document, so reading properties later costs no second parse.
    std::optional<core::JsonValue> properties;
    std::optional<std::string> identifier;

    /// The shapes of every geometry, in order.
    std::vector<std::shared_ptr<Overlay>> shapes() const;
    /// The points of every geometry, in order, each as an annotation of its own.
    std::vector<std::shared_ptr<PointAnnotation>> points() const;
    /// The properties as compact JSON text; none when there are none.
    std::optional<std::string> propertiesJson() const;
};

/// A document the strict reading refused, and why.
struct GeoJSONError {
    std::string description;
};

/// What the strict reading gives: the features, or the first fault found.
struct GeoJSONDecodeResult {
    std::vector<GeoJSONFeature> features;
    std::optional<GeoJSONError> error;
};

/// Reads a FeatureCollection or a single Feature.
class GeoJSONDecoder {
  public:
    /// Lenient: geometries that are malformed (a position that is not two numbers, a ring of
    /// fewer than four positions) are left out; a document that is not GeoJSON gives none.
    static std::optional<std::vector<GeoJSONFeature>> decode(std::string_view json);

    /// Strict, for data the application relies on: text that is not JSON, a top level that is
    /// neither a FeatureCollection nor a Feature, a member of "features" that is not a
    /// Feature, a geometry of an unknown type, a position that is not two finite numbers in
    /// range (longitude -180...180, latitude -90...90), a line of fewer than two positions, a
    /// ring of fewer than four, or "properties" that are neither an object nor null: each
    /// refuses the whole document with a description naming the feature.
    static GeoJSONDecodeResult decodeStrict(std::string_view json);
    /// The strict reading, handing each feature to `visit` as soon as it is read instead of
    /// keeping them all; the feature passed is reused for the next one. Every feature up to
    /// the first fault is visited; the fault, if any, is returned.
    static std::optional<GeoJSONError> decodeStrict(
        std::string_view json, const std::function<void(const GeoJSONFeature&)>& visit);
};

}  // namespace platform::map
