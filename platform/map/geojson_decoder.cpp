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
        if (strict_ && !error_) {
            error_ = GeoJSONError{"feature " + std::to_string(featureIndex_) + ": " +
                                  std::move(description)};
        }
        return false;
    }
    void refuse(std::string description) {
        if (!error_) {
            error_ = GeoJSONError{std::move(description)};
        }
    }

    std::optional<location::Coordinate> position(const JsonValue& value) {
        if (!value.isArray() || value.size() < 2) {
            fault("a position is not an array of two numbers");
            return std::nullopt;
        }
        std::optional<double> longitude;
        std::optional<double> latitude;
        std::size_t index = 0;
        value.visitElements([&](const JsonValue& part) {
            if (index == 0) {
                longitude = part.asDouble();
            } else if (index == 1) {
                latitude = part.asDouble();
            }
            ++index;
        });
        if (!longitude || !latitude) {
            fault("a position is not an array of two numbers");
            return std::nullopt;
        }
        if (strict_ && !(std::abs(*longitude) <= 180 && std::abs(*latitude) <= 90)) {
            fault("a position is out of range");
            return std::nullopt;
        }
        return location::Coordinate{*latitude, *longitude};
    }

    std::optional<Ring> positions(const JsonValue& value, std::size_t minimum) {
        if (!value.isArray()) {
            fault("coordinates are not an array");
            return std::nullopt;
        }
        Ring ring;
        ring.reserve(value.size());
        bool valid = true;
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
        rings.visitElements([&](const JsonValue& ring) {
            if (!valid) {
                return;
            }
            auto points = positions(ring, 4);
            if (!exterior) {
                valid = points.has_value();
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

    void addGeometry(const JsonValue& geometry, GeoJSONFeature& feature) {
        if (!geometry.isObject()) {
            fault("the geometry is not an object");
            return;
        }
        const auto type = geometry["type"];
        const auto text = type ? type->asText() : std::nullopt;
        if (!text) {
            fault("the geometry has no type");
            return;
        }
        if (*text == "GeometryCollection") {
            const auto members = geometry["geometries"];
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
        const auto coordinates = geometry["coordinates"];
        if (!coordinates) {
            fault("a geometry has no coordinates");
            return;
        }
        GeoJSONGeometry result;
        if (*text == "Point") {
            result.type = GeoJSONGeometryType::point;
            const auto at = position(*coordinates);
            if (!at) {
                return;
            }
            result.points.push_back(std::make_shared<PointAnnotation>(*at));
        } else if (*text == "MultiPoint") {
            result.type = GeoJSONGeometryType::multiPoint;
            if (!coordinates->isArray()) {
                fault("coordinates are not an array");
                return;
            }
            coordinates->visitElements([&](const JsonValue& element) {
                if (const auto at = position(element)) {
                    result.points.push_back(std::make_shared<PointAnnotation>(*at));
                }
            });
        } else if (*text == "LineString") {
            result.type = GeoJSONGeometryType::lineString;
            auto line = positions(*coordinates, 2);
            if (!line) {
                return;
            }
            result.shape = std::make_shared<Polyline>(std::move(*line));
        } else if (*text == "MultiLineString") {
            result.type = GeoJSONGeometryType::multiLineString;
            if (!coordinates->isArray()) {
                fault("coordinates are not an array");
                return;
            }
            std::vector<std::shared_ptr<Polyline>> lines;
            coordinates->visitElements([&](const JsonValue& element) {
                if (auto line = positions(element, 2)) {
                    lines.push_back(std::make_shared<Polyline>(std::move(*line)));
                }
            });
            result.shape = std::make_shared<MultiPolyline>(std::move(lines));
        } else if (*text == "Polygon") {
            result.type = GeoJSONGeometryType::polygon;
            result.shape = polygon(*coordinates);
            if (!result.shape) {
                return;
            }
        } else if (*text == "MultiPolygon") {
            result.type = GeoJSONGeometryType::multiPolygon;
            if (!coordinates->isArray()) {
                fault("coordinates are not an array");
                return;
            }
            std::vector<std::shared_ptr<Polygon>> polygons;
            coordinates->visitElements([&](const JsonValue& element) {
                if (auto shape = polygon(element)) {
                    polygons.push_back(std::move(shape));
                }
            });
            result.shape = std::make_shared<MultiPolygon>(std::move(polygons));
        } else {
            fault("unknown geometry type \"" + std::string(*text) + "\"");
            return;
        }
        if (!failed()) {
            feature.geometries.push_back(std::move(result));
        }
    }

    std::optional<GeoJSONFeature> feature(const JsonValue& object) {
        const auto type = object["type"];
        if (!type || type->asText() != std::optional<std::string_view>("Feature")) {
            fault("not a Feature");
            return std::nullopt;
        }
        GeoJSONFeature feature;
        if (const auto geometry = object["geometry"]; geometry && !geometry->isNull()) {
            addGeometry(*geometry, feature);
        }
        if (const auto properties = object["properties"]; properties && !properties->isNull()) {
            if (properties->isObject()) {
                feature.properties = *properties;
            } else {
                fault("properties are neither an object nor null");
            }
        }
        if (const auto id = object["id"]) {
            feature.identifier = id->isText() ? id->asString() : id->toJsonString();
        }
        if (failed()) {
            return std::nullopt;
        }
        return feature;
    }

    std::optional<std::vector<GeoJSONFeature>> document(std::string_view json) {
        const auto document = JsonValue::parse(json);
        if (!document) {
            refuse("the text is not JSON");
            return std::nullopt;
        }
        if (!document->isObject()) {
            refuse("the top level is not an object");
            return std::nullopt;
        }
        const auto type = (*document)["type"];
        const auto text = type ? type->asText() : std::nullopt;
        std::vector<GeoJSONFeature> features;
        if (text == std::optional<std::string_view>("Feature")) {
            if (auto one = feature(*document)) {
                features.push_back(std::move(*one));
            }
            return failed() ? std::nullopt : std::optional(std::move(features));
        }
        if (text != std::optional<std::string_view>("FeatureCollection")) {
            refuse("the top level is a " + std::string(text.value_or("value without a type")) +
                   ", not a Feature or FeatureCollection");
            return std::nullopt;
        }
        const auto list = (*document)["features"];
        if (!list || !list->isArray()) {
            refuse("the collection has no list of features");
            return std::nullopt;
        }
        features.reserve(list->size());
        list->visitElements([&](const JsonValue& element) {
            if (failed()) {
                return;
            }
            if (auto one = feature(element)) {
                features.push_back(std::move(*one));
            }
            ++featureIndex_;
        });
        return failed() ? std::nullopt : std::optional(std::move(features));
    }

  private:
    bool strict_;
    std::size_t featureIndex_ = 0;
    std::optional<GeoJSONError> error_;
};

}  // namespace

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
        all.insert(all.end(), geometry.points.begin(), geometry.points.end());
    }
    return all;
}

std::optional<std::string> GeoJSONFeature::propertiesJson() const {
    return properties ? std::optional(properties->toJsonString()) : std::nullopt;
}

std::optional<std::vector<GeoJSONFeature>> GeoJSONDecoder::decode(std::string_view json) {
    return Reader(false).document(json);
}

GeoJSONDecodeResult GeoJSONDecoder::decodeStrict(std::string_view json) {
    Reader reader(true);
    auto features = reader.document(json);
    GeoJSONDecodeResult result;
    result.error = reader.takeError();
    if (features && !result.error) {
        result.features = std::move(*features);
    }
    return result;
}

}  // namespace platform::map
