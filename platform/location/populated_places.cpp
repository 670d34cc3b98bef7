/*
 * Loads a GeoJSON document of point features into a flat list of named places and answers
 * nearest-place queries by scanning every place with a spherical haversine distance. A feature
 * that lacks properties, a usable name or two numeric coordinates is skipped on its own. A
 * document with no features array, or with no usable place at all, yields none. Coordinates are
 * read in GeoJSON order, longitude first.
 */
#include "platform/location/populated_places.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/atomic_file.hpp"
#include "platform/core/json_value.hpp"

namespace platform::location {

namespace {

constexpr double kEarthRadius = 6371008.8;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Haversine on a sphere of radius kEarthRadius metres. The min clamps rounding that could push
// sqrt(h) just above 1 for near-antipodal points, where asin would return NaN.
double greatCircleMeters(Coordinate a, Coordinate b) {
    const double dLat = radians(b.latitude - a.latitude);
    const double dLon = radians(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

// A missing, non-string or empty value becomes none, and so does the exact text "-99".
std::optional<std::string> text(const core::JsonValue& properties, std::string_view key) {
    auto value = properties[key];
    auto result = value ? value->asString() : std::nullopt;
    if (!result || result->empty() || *result == "-99") {
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<PopulatedPlaces> PopulatedPlaces::load(const std::string& path) {
    auto contents = core::readFileContents(path);
    if (!contents) {
        return std::nullopt;
    }
    return parse(*contents);
}

std::optional<PopulatedPlaces> PopulatedPlaces::parse(std::string_view geojson) {
    auto root = core::JsonValue::parse(geojson);
    auto features = root ? (*root)["features"] : std::nullopt;
    if (!features || !features->isArray()) {
        return std::nullopt;
    }
    PopulatedPlaces result;
    features->forEachElement([&](const core::JsonValue& feature) {
        auto properties = feature["properties"];
        auto geometry = feature["geometry"];
        auto coordinates = geometry ? (*geometry)["coordinates"] : std::nullopt;
        if (!properties || !coordinates) {
            return;
        }
        auto name = text(*properties, "name");
        const auto position = coordinates->elements();
        // A name alone is not enough: the coordinates array needs at least two elements, and both
        // must read as numbers.
        if (!name || position.size() < 2) {
            return;
        }
        auto lon = position[0].asDouble();
        auto lat = position[1].asDouble();
        if (!lon || !lat) {
            return;
        }
        result.places_.push_back(
            {*name, text(*properties, "iso_a2"), text(*properties, "adm1name"), {*lat, *lon}});
    });
    if (result.places_.empty()) {
        return std::nullopt;
    }
    return result;
}

// Starting bestDistance at the limit means a place exactly maximumMeters away still counts.
// Because <= also replaces on ties, the later of two equally near places wins. A NaN distance
// never passes the test. The result is a copy of the place.
std::optional<PopulatedPlaces::Place> PopulatedPlaces::nearest(Coordinate point,
                                                               double maximumMeters) const {
    const Place* best = nullptr;
    double bestDistance = maximumMeters;
    for (const auto& place : places_) {
        const double distance = greatCircleMeters(point, place.coordinate);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = &place;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

}  // namespace platform::location
