/*
 * Builds country outlines from GeoJSON features and answers point-in-country and main-area queries
 * over them. fromFeatures turns each usable feature into a Shape with its code and name, its rings
 * as latitude-first points and a bounding box grown from those points. countryAt scans shapes in
 * feature order, rejecting by box before counting ray crossings; mainArea picks a country's
 * largest ring by box area and circles it.
 */
#include "platform/location/country_polygons.hpp"

#include <algorithm>

#include "platform/core/json_value.hpp"
#include "platform/location/geodesy.hpp"

namespace platform::location {

namespace {

std::optional<std::string> textProperty(const core::JsonValue& properties, std::string_view key) {
    auto value = properties[key];
    if (!value) {
        return std::nullopt;
    }
    auto text = value->asString();
    // "-99" is treated as no value, like a missing or empty text.
    if (!text || text->empty() || *text == "-99") {
        return std::nullopt;
    }
    return text;
}

// Even-odd ray casting: a ray from the point toward growing longitude crosses each edge whose ends
// lie on opposite sides of its latitude, and an odd count means inside. j starts at the last point
// so the closing edge back to the first is counted; rings reaching here have at least three
// points.
bool inRing(const std::vector<Coordinate>& ring, Coordinate point) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const auto& a = ring[i];
        const auto& b = ring[j];
        // The strict comparisons exclude horizontal edges, so the division below never divides by
        // zero.
        if ((a.latitude > point.latitude) != (b.latitude > point.latitude)) {
            const double crossing = a.longitude + (point.latitude - a.latitude) /
                                                      (b.latitude - a.latitude) *
                                                      (b.longitude - a.longitude);
            if (point.longitude < crossing) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace

std::optional<CountryPolygons> CountryPolygons::fromFeatures(const core::JsonValue& features) {
    CountryPolygons result;
    features.forEachElement([&](const core::JsonValue& feature) {
        auto properties = feature["properties"];
        auto geometry = feature["geometry"];
        if (!properties || !geometry) {
            return;
        }
        auto code = textProperty(*properties, "ISO_A2");
        // ISO_A2 is kept only when it is exactly two characters; otherwise ISO_A2_EH is tried.
        if (!code || code->size() != 2) {
            code = textProperty(*properties, "ISO_A2_EH");
        }
        auto name = textProperty(*properties, "NAME_EN");
        if (!name) {
            name = textProperty(*properties, "NAME");
        }
        auto type = (*geometry)["type"];
        auto coordinates = (*geometry)["coordinates"];
        if (!code || code->size() != 2 || !type || !coordinates) {
            return;
        }
        Shape shape;
        shape.country = {*code, name.value_or(*code)};
        auto addPolygon = [&shape](const core::JsonValue& polygon) {
            polygon.forEachElement([&shape](const core::JsonValue& ringValue) {
                Ring ring;
                ringValue.forEachElement([&](const core::JsonValue& position) {
                    const auto elements = position.elements();
                    if (elements.size() < 2) {
                        return;
                    }
                    auto x = elements[0].asDouble();
                    auto y = elements[1].asDouble();
                    if (!x || !y) {
                        return;
                    }
                    // GeoJSON positions are [longitude, latitude], so x and y swap into
                    // Coordinate's latitude-first order.
                    ring.points.push_back({*y, *x});
                    shape.south = std::min(shape.south, *y);
                    shape.north = std::max(shape.north, *y);
                    shape.west = std::min(shape.west, *x);
                    shape.east = std::max(shape.east, *x);
                });
                // A ring needs three points to enclose area; shorter ones are dropped, though
                // their points have already widened the box.
                if (ring.points.size() >= 3) {
                    shape.rings.push_back(std::move(ring));
                }
            });
        };
        const auto kind = type->asText();
        if (kind == "Polygon") {
            addPolygon(*coordinates);
        } else if (kind == "MultiPolygon") {
            // Every polygon of a MultiPolygon adds its rings, outer rings and holes alike, to the
            // one shape; any other geometry type adds none and the feature is skipped.
            coordinates->forEachElement(addPolygon);
        }
        if (!shape.rings.empty()) {
            result.shapes_.push_back(std::move(shape));
        }
    });
    if (result.shapes_.empty()) {
        return std::nullopt;
    }
    return result;
}

std::optional<CountryPolygons::Country> CountryPolygons::countryAt(Coordinate point) const {
    for (const auto& shape : shapes_) {
        if (point.latitude < shape.south || point.latitude > shape.north ||
            point.longitude < shape.west || point.longitude > shape.east) {
            continue;
        }
        bool inside = false;
        for (const auto& ring : shape.rings) {
            // Toggling over all rings lets a hole cancel its outer ring and lets each polygon of a
            // MultiPolygon count. The first shape holding the point wins.
            if (inRing(ring.points, point)) {
                inside = !inside;
            }
        }
        if (inside) {
            return shape.country;
        }
    }
    return std::nullopt;
}

std::optional<CircularRegion> CountryPolygons::mainArea(std::string_view isoCode) const {
    for (const auto& shape : shapes_) {
        if (shape.country.isoCode != isoCode) {
            continue;
        }
        double south = 0, north = 0, west = 0, east = 0, largest = -1;
        for (const auto& ring : shape.rings) {
            double s = 90, n = -90, w = 180, e = -180;
            for (const auto& point : ring.points) {
                s = std::min(s, point.latitude);
                n = std::max(n, point.latitude);
                w = std::min(w, point.longitude);
                e = std::max(e, point.longitude);
            }
            // Box area in square degrees, not ground area: a ring spanning latitudes 40 to 50 and
            // longitudes 0 to 20 scores 200 and beats one scoring 150.
            if ((n - s) * (e - w) > largest) {
                largest = (n - s) * (e - w);
                south = s, north = n, west = w, east = e;
            }
        }
        const Coordinate centre{(south + north) / 2, (west + east) / 2};
        // The radius reaches from the box's centre to its north-east corner.
        return CircularRegion{centre, distanceMeters(centre, {north, east})};
    }
    return std::nullopt;
}

}  // namespace platform::location
