/*
 * Turns GeoJSON text into features by walking the parsed JSON once with a Reader. The document
 * method checks the top level, feature reads each Feature's keys, addGeometry and readGeometry
 * turn geometries into shapes or point lists, and positions, position and polygon read the
 * coordinate arrays. A lenient Reader drops what is malformed and goes on; a strict one keeps the
 * first fault in error_, and every loop stops early once failed() is true. One GeoJSONFeature is
 * reused for every feature of a collection, with its geometry slots recycled through
 * usedGeometries_, so callers that keep features must copy them.
 */
#include "platform/map/geojson_decoder.hpp"

#include <cmath>

#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

namespace platform::map {

namespace {

using core::JsonValue;
using Ring = std::vector<location::Coordinate>;

/// One walk over a document. Lenient readers drop what is malformed; strict ones stop at the
/// first fault and keep its description.
class Reader {
  public:
    explicit Reader(bool strict) : strict_(strict) {}

    bool failed() const { return error_.has_value(); }
    std::optional<GeoJSONError> takeError() { return std::move(error_); }

    /// Records a fault when reading strictly; returns false so callers can bail out.
    bool fault(std::string description) {
        // In lenient mode nothing is stored, so failed() stays false and the walk goes on. Only
        // the first fault is kept, prefixed with the index of the feature being read, e.g.
        // "feature 3: a ring has fewer than four positions".
        if (strict_ && !error_) {
            error_ = GeoJSONError{"feature " + std::to_string(featureIndex_) + ": " +
                                  std::move(description)};
        }
        return false;
    }
    // Unlike fault, this records in both modes. It is used for problems with the document as a
    // whole, which carry no feature index and make even the lenient decode give nothing.
    void refuse(std::string description) {
        if (!error_) {
            error_ = GeoJSONError{std::move(description)};
        }
    }

    std::optional<location::Coordinate> position(const JsonValue& value) {
        double lonLat[2] = {0, 0};
        if (!value.leadingNumbers(lonLat, 2)) {
            fault("a position is not an array of two numbers");
            return std::nullopt;
        }
        // GeoJSON puts longitude first; the Coordinate below is built latitude first.
        const double longitude = lonLat[0];
        const double latitude = lonLat[1];
        // Only strict reading checks the range. The test is a negated comparison, so NaN, for
        // which every comparison is false, also counts as out of range.
        if (strict_ && !(std::abs(longitude) <= 180 && std::abs(latitude) <= 90)) {
            fault("a position is out of range");
            return std::nullopt;
        }
        return location::Coordinate{latitude, longitude};
    }

    std::optional<Ring> positions(const JsonValue& value, std::size_t minimum) {
        if (!value.isArray()) {
            fault("coordinates are not an array");
            return std::nullopt;
        }
        Ring ring;
        ring.reserve(value.size());
        bool valid = true;
        // Stops taking positions at the first bad one, so a single bad position drops the whole
        // line or ring in either mode.
        value.visitElements([&](const JsonValue& element) {
            if (!valid) {
                return;
            }
            const auto at = position(element);
            valid = at.has_value();
            if (at) {
                ring.push_back(*at);
            }
        });
        if (!valid) {
            return std::nullopt;
        }
        // minimum is 2 for lines and 4 for rings, and the message is chosen from it; a well-formed
        // list shorter than that is dropped.
        if (ring.size() < minimum) {
            fault(minimum == 2 ? "a line has fewer than two positions"
                               : "a ring has fewer than four positions");
            return std::nullopt;
        }
        return ring;
    }

    std::shared_ptr<Polygon> polygon(const JsonValue& rings) {
        if (!rings.isArray() || rings.size() == 0) {
            fault("a polygon has no ring");
            return nullptr;
        }
        std::optional<Ring> exterior;
        std::vector<std::shared_ptr<Polygon>> holes;
        bool valid = true;
        // The first ring is the exterior and each later one a hole. A bad exterior drops the
        // polygon; a bad hole is skipped when lenient (failed() stays false) but ends the walk
        // when strict.
        rings.visitElements([&](const JsonValue& ring) {
            if (!valid) {
                return;
            }
            auto points = positions(ring, 4);
            if (!exterior) {
                valid = points.has_value();
                // When points is empty, exterior stays empty, and the check after the walk returns
                // nullptr.
                exterior = std::move(points);
            } else if (points) {
                holes.push_back(std::make_shared<Polygon>(std::move(*points)));
            } else {
                valid = !failed();
            }
        });
        if (!valid || !exterior) {
            return nullptr;
        }
        return std::make_shared<Polygon>(std::move(*exterior), std::move(holes));
    }

    /// The next geometry slot of `feature`: one left from the feature read before is reused,
    /// with its buffers, rather than made anew.
    GeoJSONGeometry& nextGeometry(GeoJSONFeature& feature) {
        // Slots below usedGeometries_ already hold this feature's geometries. Slots past it are
        // left from the previous feature; they are cleared before reuse but keep their vectors'
        // capacity. The type is set by readGeometry.
        if (usedGeometries_ < feature.geometries.size()) {
            auto& geometry = feature.geometries[usedGeometries_];
            geometry.shape.reset();
            geometry.coordinates.clear();
            return geometry;
        }
        return feature.geometries.emplace_back();
    }

    void addGeometry(const JsonValue& geometry, GeoJSONFeature& feature) {
        static const JsonValue::KeySet keys{"type", "coordinates", "geometries"};
        enum { kType, kCoordinates, kGeometries };
        if (!geometry.isObject()) {
            fault("the geometry is not an object");
            return;
        }
        JsonValue::KeyedScalars found;
        geometry.readKeys(keys, found);
        const auto text = found.textOf(kType);
        if (!text) {
            fault("the geometry has no type");
            return;
        }
        // Members are read recursively into the same feature, so the geometries of a collection,
        // and of nested collections, are flattened into feature.geometries in document order.
        if (*text == "GeometryCollection") {
            const auto members = geometry.foundValue(found, kGeometries);
            if (!members || !members->isArray()) {
                fault("a geometry collection has no list of geometries");
                return;
            }
            members->visitElements([&](const JsonValue& member) {
                if (!failed()) {
                    addGeometry(member, feature);
                }
            });
            return;
        }
        const auto coordinates = geometry.foundValue(found, kCoordinates);
        if (!coordinates) {
            fault("a geometry has no coordinates");
            return;
        }
        // The slot is claimed only after a successful read. On failure usedGeometries_ stays put,
        // so the next geometry overwrites the slot and feature() trims it off.
        GeoJSONGeometry& result = nextGeometry(feature);
        // failed() is checked as well because MultiPoint and the multi kinds return true after
        // dropping members whose fault a strict reader has recorded.
        if (!readGeometry(*text, *coordinates, result) || failed()) {
            return;
        }
        ++usedGeometries_;
    }

    /// Fills `result` with a geometry of type `type`; false when it is left out.
    bool readGeometry(std::string_view type, const JsonValue& coordinates,
                      GeoJSONGeometry& result) {
        // Point and MultiPoint fill coordinates and leave shape null. The other kinds set shape
        // and leave coordinates empty, which is how shapes() and points() tell them apart.
        if (type == "Point") {
            result.type = GeoJSONGeometryType::point;
            const auto at = position(coordinates);
            if (!at) {
                return false;
            }
            result.coordinates.push_back(*at);
        } else if (type == "MultiPoint") {
            result.type = GeoJSONGeometryType::multiPoint;
            if (!coordinates.isArray()) {
                return fault("coordinates are not an array");
            }
            // Malformed positions are skipped rather than failing the geometry, so a lenient
            // MultiPoint may end up with fewer points, or none.
            coordinates.visitElements([&](const JsonValue& element) {
                if (const auto at = position(element)) {
                    result.coordinates.push_back(*at);
                }
            });
        } else if (type == "LineString") {
            result.type = GeoJSONGeometryType::lineString;
            auto line = positions(coordinates, 2);
            if (!line) {
                return false;
            }
            result.shape = std::make_shared<Polyline>(std::move(*line));
        } else if (type == "MultiLineString") {
            result.type = GeoJSONGeometryType::multiLineString;
            if (!coordinates.isArray()) {
                return fault("coordinates are not an array");
            }
            std::vector<std::shared_ptr<Polyline>> lines;
            coordinates.visitElements([&](const JsonValue& element) {
                if (auto line = positions(element, 2)) {
                    lines.push_back(std::make_shared<Polyline>(std::move(*line)));
                }
            });
            // Built even when every line was dropped, so an empty MultiPolyline still counts as a
            // geometry; the same holds for MultiPolygon below.
            result.shape = std::make_shared<MultiPolyline>(std::move(lines));
        } else if (type == "Polygon") {
            result.type = GeoJSONGeometryType::polygon;
            result.shape = polygon(coordinates);
            if (!result.shape) {
                return false;
            }
        } else if (type == "MultiPolygon") {
            result.type = GeoJSONGeometryType::multiPolygon;
            if (!coordinates.isArray()) {
                return fault("coordinates are not an array");
            }
            std::vector<std::shared_ptr<Polygon>> polygons;
            coordinates.visitElements([&](const JsonValue& element) {
                if (auto shape = polygon(element)) {
                    polygons.push_back(std::move(shape));
                }
            });
            result.shape = std::make_shared<MultiPolygon>(std::move(polygons));
        } else {
            return fault("unknown geometry type \"" + std::string(type) + "\"");
        }
        return true;
    }

    /// Reads one feature into `feature`, which may hold the one read before; false when it is
    /// left out.
    bool feature(const JsonValue& object, GeoJSONFeature& feature) {
        static const JsonValue::KeySet keys{"type", "geometry", "properties", "id"};
        enum { kType, kGeometry, kProperties, kId };
        // Resets the per-feature state first, since feature may still hold the previous feature's
        // geometries, properties and identifier.
        usedGeometries_ = 0;
        feature.properties.reset();
        feature.identifier.reset();
        JsonValue::KeyedScalars found;
        object.readKeys(keys, found);  // finds nothing when this is no object
        // A missing type, a type that is not text and an element that is not an object all fail
        // this comparison.
        if (found.textOf(kType) != std::optional<std::string_view>("Feature")) {
            // The early return skips the resize below, so the previous feature's geometries are
            // cleared here instead.
            feature.geometries.clear();
            return fault("not a Feature");
        }
        if (const auto geometry = object.foundValue(found, kGeometry);
            geometry && !geometry->isNull()) {
            addGeometry(*geometry, feature);
        }
        // Trims the slots left from the previous feature beyond those this one used. A feature
        // whose geometry is absent or null ends with none.
        feature.geometries.resize(usedGeometries_);
        if (const auto properties = object.foundValue(found, kProperties);
            properties && !properties->isNull()) {
            if (properties->isObject()) {
                feature.properties = *properties;
            } else {
                // A lenient reader ignores this, and the feature keeps no properties.
                fault("properties are neither an object nor null");
            }
        }
        // A text id is kept as it is; any other value, such as a number, is kept as its JSON text.
        if (found.has(kId)) {
            if (const auto text = found.textOf(kId)) {
                feature.identifier = std::string(*text);
            } else {
                feature.identifier = object.foundValue(found, kId)->toJsonString();
            }
        }
        // Lenient reading records no fault here, so every element typed Feature is visited,
        // possibly with fewer geometries or none.
        return !failed();
    }

    /// Reads the document, handing each feature to `visit`; false when it is refused.
    template <class Visit>
    bool document(std::string_view json, Visit&& visit) {
        const auto document = JsonValue::parse(json);
        if (!document) {
            refuse("the text is not JSON");
            return false;
        }
        if (!document->isObject()) {
            refuse("the top level is not an object");
            return false;
        }
        // A type that is absent or not text gives an empty text. That fails both comparisons below
        // and yields "the top level is a value without a type, not a Feature or
        // FeatureCollection".
        const auto type = (*document)["type"];
        const auto text = type ? type->asText() : std::nullopt;
        GeoJSONFeature current;
        // A lone Feature is read as feature 0 and is visited only if it reads cleanly.
        if (text == std::optional<std::string_view>("Feature")) {
            if (feature(*document, current)) {
                visit(current);
            }
            return !failed();
        }
        if (text != std::optional<std::string_view>("FeatureCollection")) {
            refuse("the top level is a " + std::string(text.value_or("value without a type")) +
                   ", not a Feature or FeatureCollection");
            return false;
        }
        const auto list = (*document)["features"];
        if (!list || !list->isArray()) {
            refuse("the collection has no list of features");
            return false;
        }
        // current is passed to visit and then overwritten by the next feature. featureIndex_
        // counts every element, dropped ones too, so a fault names the element's position in
        // "features".
        list->visitElements([&](const JsonValue& element) {
            if (failed()) {
                return;
            }
            if (feature(element, current)) {
                visit(current);
            }
            ++featureIndex_;
        });
        return !failed();
    }

    std::optional<std::vector<GeoJSONFeature>> document(std::string_view json) {
        std::vector<GeoJSONFeature> features;
        // Copies each feature, because the one passed in is reused for the next.
        if (!document(json, [&](const GeoJSONFeature& one) { features.push_back(one); })) {
            return std::nullopt;
        }
        return features;
    }

  private:
    bool strict_;
    std::size_t featureIndex_ = 0;
    std::size_t usedGeometries_ = 0;
    std::optional<GeoJSONError> error_;
};

}  // namespace

// Only geometries with a shape contribute; Points and MultiPoints come out through points()
// instead.
std::vector<std::shared_ptr<Overlay>> GeoJSONFeature::shapes() const {
    std::vector<std::shared_ptr<Overlay>> all;
    for (const auto& geometry : geometries) {
        if (geometry.shape) {
            all.push_back(geometry.shape);
        }
    }
    return all;
}

std::vector<std::shared_ptr<PointAnnotation>> GeoJSONFeature::points() const {
    std::vector<std::shared_ptr<PointAnnotation>> all;
    for (const auto& geometry : geometries) {
        for (const auto& coordinate : geometry.coordinates) {
            all.push_back(std::make_shared<PointAnnotation>(coordinate));
        }
    }
    return all;
}

std::optional<std::string> GeoJSONFeature::propertiesJson() const {
    return properties ? std::optional(properties->toJsonString()) : std::nullopt;
}

// Gives nothing only when the document itself is refused; malformed parts are dropped.
std::optional<std::vector<GeoJSONFeature>> GeoJSONDecoder::decode(std::string_view json) {
    return Reader(false).document(json);
}

GeoJSONDecodeResult GeoJSONDecoder::decodeStrict(std::string_view json) {
    Reader reader(true);
    auto features = reader.document(json);
    GeoJSONDecodeResult result;
    result.error = reader.takeError();
    // Features are kept only when no fault was recorded, so a refused document gives an error and
    // an empty list.
    if (features && !result.error) {
        result.features = std::move(*features);
    }
    return result;
}

std::optional<GeoJSONError> GeoJSONDecoder::decodeStrict(
    std::string_view json, const std::function<void(const GeoJSONFeature&)>& visit) {
    Reader reader(true);
    // Every feature read before the fault has already been visited by the time the error is
    // returned.
    reader.document(json, visit);
    return reader.takeError();
}

}  // namespace platform::map
