#include "platform/map/geojson_decoder.hpp"

#include "platform/core/json_value.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

namespace platform::map {

namespace {

using core::JsonValue;
using Ring = std::vector<location::Coordinate>;

std::optional<location::Coordinate> position(const JsonValue& value) {
    if (!value.isArray() || value.size() < 2) {
        return std::nullopt;
    }
    const auto parts = value.elements();
    const auto longitude = parts[0].asDouble();
    const auto latitude = parts[1].asDouble();
    if (!longitude || !latitude) {
        return std::nullopt;
    }
    return location::Coordinate{*latitude, *longitude};
}

std::optional<Ring> positions(const JsonValue& value, std::size_t minimum) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    Ring ring;
    ring.reserve(value.size());
    bool valid = true;
    value.visitElements([&](const JsonValue& element) {
        const auto at = position(element);
        valid = valid && at.has_value();
        if (at) {
            ring.push_back(*at);
        }
    });
    if (!valid || ring.size() < minimum) {
        return std::nullopt;
    }
    return ring;
}

std::shared_ptr<Polygon> polygon(const JsonValue& rings) {
    if (!rings.isArray() || rings.size() == 0) {
        return nullptr;
    }
    const auto all = rings.elements();
    auto exterior = positions(all[0], 4);
    if (!exterior) {
        return nullptr;
    }
    std::vector<std::shared_ptr<Polygon>> holes;
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (auto hole = positions(all[i], 4)) {
            holes.push_back(std::make_shared<Polygon>(std::move(*hole)));
        }
    }
    return std::make_shared<Polygon>(std::move(*exterior), std::move(holes));
}

void addGeometry(const JsonValue& geometry, GeoJSONFeature& feature) {
    const auto type = geometry["type"];
    const auto text = type ? type->asText() : std::nullopt;
    if (!text) {
        return;
    }
    if (*text == "GeometryCollection") {
        if (const auto members = geometry["geometries"]) {
            members->forEachElement([&](const JsonValue& member) { addGeometry(member, feature); });
        }
        return;
    }
    const auto coordinates = geometry["coordinates"];
    if (!coordinates) {
        return;
    }
    if (*text == "Point") {
        if (const auto at = position(*coordinates)) {
            feature.points.push_back(std::make_shared<PointAnnotation>(*at));
        }
    } else if (*text == "MultiPoint") {
        coordinates->forEachElement([&](const JsonValue& element) {
            if (const auto at = position(element)) {
                feature.points.push_back(std::make_shared<PointAnnotation>(*at));
            }
        });
    } else if (*text == "LineString") {
        if (auto line = positions(*coordinates, 2)) {
            feature.shapes.push_back(std::make_shared<Polyline>(std::move(*line)));
        }
    } else if (*text == "MultiLineString") {
        std::vector<std::shared_ptr<Polyline>> lines;
        coordinates->forEachElement([&](const JsonValue& element) {
            if (auto line = positions(element, 2)) {
                lines.push_back(std::make_shared<Polyline>(std::move(*line)));
            }
        });
        feature.shapes.push_back(std::make_shared<MultiPolyline>(std::move(lines)));
    } else if (*text == "Polygon") {
        if (auto shape = polygon(*coordinates)) {
            feature.shapes.push_back(std::move(shape));
        }
    } else if (*text == "MultiPolygon") {
        std::vector<std::shared_ptr<Polygon>> polygons;
        coordinates->forEachElement([&](const JsonValue& element) {
            if (auto shape = polygon(element)) {
                polygons.push_back(std::move(shape));
            }
        });
        feature.shapes.push_back(std::make_shared<MultiPolygon>(std::move(polygons)));
    }
}

std::optional<GeoJSONFeature> decodeFeature(const JsonValue& object) {
    const auto type = object["type"];
    if (!type || type->asText() != std::optional<std::string_view>("Feature")) {
        return std::nullopt;
    }
    GeoJSONFeature feature;
    if (const auto geometry = object["geometry"]; geometry && geometry->isObject()) {
        addGeometry(*geometry, feature);
    }
    if (const auto properties = object["properties"]; properties && !properties->isNull()) {
        feature.properties = properties->toJsonString();
    }
    if (const auto id = object["id"]) {
        feature.identifier = id->isText() ? id->asString() : id->toJsonString();
    }
    return feature;
}

}  // namespace

std::optional<std::vector<GeoJSONFeature>> GeoJSONDecoder::decode(std::string_view json) {
    const auto document = JsonValue::parse(json);
    if (!document || !document->isObject()) {
        return std::nullopt;
    }
    const auto type = (*document)["type"];
    const auto text = type ? type->asText() : std::nullopt;
    std::vector<GeoJSONFeature> features;
    if (text == std::optional<std::string_view>("Feature")) {
        if (auto feature = decodeFeature(*document)) {
            features.push_back(std::move(*feature));
        }
        return features;
    }
    if (text != std::optional<std::string_view>("FeatureCollection")) {
        return std::nullopt;
    }
    const auto list = (*document)["features"];
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    list->forEachElement([&](const JsonValue& element) {
        if (auto feature = decodeFeature(element)) {
            features.push_back(std::move(*feature));
        }
    });
    return features;
}

}  // namespace platform::map
