#include "platform/map/base_map.hpp"

#include <cairo.h>

#include <mutex>

#include "platform/core/atomic_file.hpp"
#include "platform/core/bundle.hpp"
#include "platform/graphics/decoded_image_cache.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/map/geojson_decoder.hpp"
#include "platform/map/multi_polygon.hpp"

namespace platform::map {

namespace {

struct Palette {
    graphics::Rgba ocean;
    graphics::Rgba land;
    graphics::Rgba border;
};

bool showsImagery(MapType type) {
    return type == MapType::satellite || type == MapType::hybrid ||
           type == MapType::satelliteFlyover || type == MapType::hybridFlyover;
}

Palette paletteFor(MapType type, graphics::UserInterfaceStyle style) {
    if (showsImagery(type)) {
        return {{0.05, 0.14, 0.25, 1}, {0.24, 0.29, 0.18, 1}, {0.85, 0.85, 0.80, 0.6}};
    }
    if (style == graphics::UserInterfaceStyle::dark) {
        return {{0.11, 0.16, 0.21, 1}, {0.17, 0.17, 0.18, 1}, {0.35, 0.35, 0.37, 1}};
    }
    return {{0.67, 0.83, 0.87, 1}, {0.95, 0.94, 0.91, 1}, {0.70, 0.66, 0.63, 1}};
}

std::vector<std::shared_ptr<Polygon>> polygonsOf(const std::string& path) {
    std::vector<std::shared_ptr<Polygon>> polygons;
    const auto text = core::readFileContents(path);
    if (!text) {
        return polygons;
    }
    const auto features = GeoJSONDecoder::decode(*text);
    if (!features) {
        return polygons;
    }
    for (const auto& feature : *features) {
        for (const auto& shape : feature.shapes()) {
            if (auto polygon = std::dynamic_pointer_cast<Polygon>(shape)) {
                polygons.push_back(std::move(polygon));
            } else if (auto multi = std::dynamic_pointer_cast<MultiPolygon>(shape)) {
                polygons.insert(polygons.end(), multi->polygons().begin(), multi->polygons().end());
            }
        }
    }
    return polygons;
}

void addPolygons(cairo_t* cr, const std::vector<std::shared_ptr<Polygon>>& polygons,
                 const MapProjection& projection) {
    const MapRect area = projection.visibleInWorld();
    auto ring = [&](const std::vector<MapPoint>& points) {
        if (points.empty()) {
            return;
        }
        const graphics::Point start = projection.point(points.front());
        cairo_move_to(cr, start.x, start.y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const graphics::Point p = projection.point(points[i]);
            cairo_line_to(cr, p.x, p.y);
        }
        cairo_close_path(cr);
    };
    for (const auto& polygon : polygons) {
        if (!polygon->boundingMapRect().intersects(area)) {
            continue;
        }
        ring(polygon->points());
        for (const auto& hole : polygon->interiorPolygons()) {
            ring(hole->points());
        }
    }
}

std::mutex sharedMutex;
std::optional<std::string> sharedFolder;
std::shared_ptr<const BaseMap> sharedMap;
std::optional<std::string> decodedImageryFolder;

std::optional<std::string> imageryFolder() {
    std::lock_guard lock(sharedMutex);
    return decodedImageryFolder;
}

/// Paints the whole-world Mercator picture over the frame of one world copy.
void paintImagery(cairo_t* cr, const graphics::Image& imagery, const MapProjection& projection) {
    const graphics::Point origin = projection.point({0, 0});
    const double pointsPerWorld = projection.points(kMapWorldSize);
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    cairo_scale(cr, pointsPerWorld / imagery.pixelWidth(), pointsPerWorld / imagery.pixelHeight());
    cairo_set_source_surface(cr, imagery.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, imagery.pixelWidth(), imagery.pixelHeight());
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

std::shared_ptr<const BaseMap> BaseMap::load(const std::string& landPath,
                                             const std::string& countriesPath,
                                             const std::string& imageryPath) {
    auto map = std::make_shared<BaseMap>();
    map->land_ = polygonsOf(landPath);
    map->countries_ = polygonsOf(countriesPath);
    map->imageryPath_ = imageryPath;
    return map;
}

const std::optional<graphics::Image>& BaseMap::imagery() const {
    std::call_once(imageryOnce_, [this] {
        if (!imageryPath_.empty()) {
            const auto folder = imageryFolder();
            imagery_ = folder ? graphics::decodedImageCached(imageryPath_, *folder)
                              : graphics::Image::fromFile(imageryPath_);
        }
    });
    return imagery_;
}

std::shared_ptr<const BaseMap> BaseMap::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedMap) {
        if (sharedFolder) {
            sharedMap = load(*sharedFolder + "/land.geojson", *sharedFolder + "/countries.geojson",
                             *sharedFolder + "/satellite.png");
        } else {
            const auto& bundle = core::Bundle::main();
            sharedMap = load(bundle.pathForResource("land", "geojson", "basemap").value_or(""),
                             bundle.pathForResource("countries", "geojson", "basemap").value_or(""),
                             bundle.pathForResource("satellite", "png", "basemap").value_or(""));
        }
    }
    return sharedMap;
}

void BaseMap::setDataDirectory(std::optional<std::string> folder) {
    std::lock_guard lock(sharedMutex);
    sharedFolder = std::move(folder);
    sharedMap.reset();
}

void BaseMap::keepImageryDecodedIn(std::optional<std::string> folder) {
    std::lock_guard lock(sharedMutex);
    decodedImageryFolder = std::move(folder);
}

void BaseMap::draw(graphics::GraphicsContext& context, const MapProjection& projection,
                   MapType type, graphics::UserInterfaceStyle style) const {
    const Palette palette = paletteFor(type, style);
    const auto& picture = showsImagery(type) ? imagery() : std::nullopt;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_set_source_rgba(cr, palette.ocean.red, palette.ocean.green, palette.ocean.blue, 1);
    cairo_paint(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const double offset : projection.worldOffsets()) {
        const MapProjection copy = projection.shifted(offset);
        cairo_new_path(cr);
        if (picture) {
            paintImagery(cr, *picture, copy);
        } else {
            addPolygons(cr, land_, copy);
            cairo_set_source_rgba(cr, palette.land.red, palette.land.green, palette.land.blue, 1);
            cairo_fill(cr);
        }
        addPolygons(cr, countries_, copy);
        cairo_set_source_rgba(cr, palette.border.red, palette.border.green, palette.border.blue,
                              palette.border.alpha);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace platform::map
