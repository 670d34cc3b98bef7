/*
 * Reads and draws the base map: ocean, land and country borders at three levels of detail, place
 * names, and an optional earth picture for the imagery map types. load() only records file paths;
 * each level, the places and the picture are read on first use under call_once, so a drawing
 * thread and a read-ahead worker never read a file twice. A process-wide map is kept under one
 * mutex with the data folder and the imagery cache folder, and it is dropped whenever the folder
 * changes. draw() paints the ocean, then for each world offset either the picture or the filled
 * land, then the borders, and finally the place names once the zoom allows them.
 */
#include "platform/map/base_map.hpp"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <mutex>

#include "platform/core/bundle.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/graphics/decoded_image_cache.hpp"
#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

namespace {

// The three colours one map type and interface style draws with.
struct Palette {
    graphics::Rgba ocean;
    graphics::Rgba land;
    graphics::Rgba border;
};

bool showsImagery(MapType type) {
    return type == MapType::satellite || type == MapType::hybrid ||
           type == MapType::satelliteFlyover || type == MapType::hybridFlyover;
}

// The imagery types take the first palette whatever the style; other types choose between a dark
// palette and a light one.
Palette paletteFor(MapType type, graphics::UserInterfaceStyle style) {
    if (showsImagery(type)) {
        return {{0.05, 0.14, 0.25, 1}, {0.24, 0.29, 0.18, 1}, {0.85, 0.85, 0.80, 0.6}};
    }
    if (style == graphics::UserInterfaceStyle::dark) {
        return {{0.11, 0.16, 0.21, 1}, {0.17, 0.17, 0.18, 1}, {0.35, 0.35, 0.37, 1}};
    }
    return {{0.67, 0.83, 0.87, 1}, {0.95, 0.94, 0.91, 1}, {0.70, 0.66, 0.63, 1}};
}

/// Coast and border points closer than this (in view points) to the last one drawn are left
/// out: the finest detail has several points per pixel of a zoom that just calls for it.
constexpr double kSimplifyTolerance = 0.3;
/// Outlines reaching this far beyond a tile still draw into it (borders' width, rounding).
constexpr double kOutlineMargin = 2;

/// Each detail's files by name without extension: packed (".bin", which the build makes
/// from Natural Earth's files) where there is one, else GeoJSON.
const char* const kLandFiles[] = {"land", "ne_50m_land", "ne_10m_land"};
const char* const kCountryFiles[] = {"countries", "ne_50m_admin_0_countries",
                                     "ne_10m_admin_0_countries"};

// Whether the packed file exists is checked once, when the map is loaded. Otherwise the GeoJSON
// path is returned even if that file is missing too, and the lack is found only when it is read.
std::string packedOrGeoJSON(const std::string& folder, std::string_view name) {
    const std::string packed = folder + "/" + std::string(name) + ".bin";
    return std::filesystem::exists(packed) ? packed : folder + "/" + std::string(name) + ".geojson";
}

// Guards the three process-wide settings below; sharedMap is reset whenever sharedFolder changes,
// so the two never disagree.
std::mutex sharedMutex;
std::optional<std::string> sharedFolder;
std::shared_ptr<const BaseMap> sharedMap;
std::optional<std::string> decodedImageryFolder;

// Copies the folder under the lock, so imagery() can read it from whichever thread first asks for
// the picture.
std::optional<std::string> imageryFolder() {
    std::lock_guard lock(sharedMutex);
    return decodedImageryFolder;
}

/// Paints the whole-world Mercator picture over the frame of one world copy, from its copy
/// nearest above the device pixels it covers.
void paintImagery(cairo_t* cr, const graphics::ImagePyramid& pyramid,
                  const MapProjection& projection, double pixelsPerPoint) {
    // origin is the world's top-left corner in view points for this copy, and pointsPerWorld is
    // how many view points one world spans.
    const graphics::Point origin = projection.point({0, 0});
    const double pointsPerWorld = projection.points(kMapWorldSize);
    // Picks the pyramid copy for the device pixels the world covers: a world 512 points wide at 2
    // pixels per point asks forWidth(1024).
    const graphics::Image imagery = pyramid.forWidth(pointsPerWorld * pixelsPerPoint);
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    // Scales image pixels to view points, so the whole picture spans exactly one world square
    // whichever copy was picked.
    cairo_scale(cr, pointsPerWorld / imagery.pixelWidth(), pointsPerWorld / imagery.pixelHeight());
    cairo_set_source_surface(cr, imagery.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels outward, so the filter does not blend the picture's border with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, imagery.pixelWidth(), imagery.pixelHeight());
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// Nothing is read here. levels_ and both file-name tables have three entries, indexed by
// BaseMapDetail.
std::shared_ptr<const BaseMap> BaseMap::load(const std::string& folder) {
    auto map = std::make_shared<BaseMap>();
    for (std::size_t i = 0; i < map->levels_.size(); ++i) {
        map->levels_[i].landPath = packedOrGeoJSON(folder, kLandFiles[i]);
        map->levels_[i].countriesPath = packedOrGeoJSON(folder, kCountryFiles[i]);
    }
    map->placesPath_ = packedOrGeoJSON(folder, kPlacesFile);
    map->imageryPath_ = folder + "/satellite.png";
    return map;
}

// Worked example: when the world spans 4096 view points, log2(4096 / 256) = 4. At 3 pixels per
// point the second term is 0, so the zoom is 4 and the detail is fine. At 1 pixel per point the
// second term is about -1.58, giving about 2.42 and medium.
BaseMapDetail BaseMap::detailForZoom(double mapPointsPerPoint, double pixelsPerPoint) {
    // Zoom level z: the world 256 x 2^z points wide, counted at the reference's pixels.
    const double zoom = std::log2(kMapWorldSize / mapPointsPerPoint / 256) +
                        std::log2(pixelsPerPoint / kReferencePixelsPerPoint);
    if (zoom >= 4) {
        return BaseMapDetail::fine;
    }
    return zoom >= 2 ? BaseMapDetail::medium : BaseMapDetail::coarse;
}

// call_once makes concurrent first requests (a draw and a read-ahead worker) read the two files
// only once while the other waits; later calls return at once.
const BaseMap::Level& BaseMap::level(BaseMapDetail detail) const {
    const Level& level = levels_[static_cast<std::size_t>(detail)];
    std::call_once(level.once, [&level] {
        level.land = BaseMapShapes::fromFile(level.landPath);
        level.countries = BaseMapShapes::fromFile(level.countriesPath);
    });
    return level;
}

// Queues the level drawn first, then its neighbours; a neighbour past either end is skipped. Each
// atomic flag is set by its first caller, so a level or the places are queued at most once per
// map. The lambdas hold the shared_ptr, which keeps the map alive until the worker runs.
void BaseMap::readAhead(const std::shared_ptr<const BaseMap>& map, double mapPointsPerPoint,
                        double pixelsPerPoint) {
    if (!map) {
        return;
    }
    const auto around = static_cast<int>(detailForZoom(mapPointsPerPoint, pixelsPerPoint));
    for (const int detail : {around, around + 1, around - 1}) {
        if (detail < 0 || detail >= static_cast<int>(map->levels_.size())) {
            continue;
        }
        const Level& level = map->levels_[static_cast<std::size_t>(detail)];
        if (!level.readAhead.exchange(true)) {
            core::ConcurrentQueue::global().async(
                [map, detail] { map->level(static_cast<BaseMapDetail>(detail)); });
        }
    }
    if (!map->placesReadAhead_.exchange(true)) {
        core::ConcurrentQueue::global().async([map] { map->places(); });
    }
}

// Steps down while the land is empty; each level it inspects gets read. Coarse (0) is returned
// even if its land is empty too.
BaseMapDetail BaseMap::detailDrawn(double mapPointsPerPoint, double pixelsPerPoint) const {
    auto detail = static_cast<int>(detailForZoom(mapPointsPerPoint, pixelsPerPoint));
    while (detail > 0 && level(static_cast<BaseMapDetail>(detail)).land.empty()) {
        --detail;
    }
    return static_cast<BaseMapDetail>(detail);
}

const BaseMapShapes& BaseMap::land(BaseMapDetail detail) const {
    return level(detail).land;
}

const BaseMapShapes& BaseMap::countries(BaseMapDetail detail) const {
    return level(detail).countries;
}

const BaseMapPlaces& BaseMap::places() const {
    std::call_once(placesOnce_, [this] { places_ = BaseMapPlaces::fromFile(placesPath_); });
    return places_;
}

// call_once runs once even when no picture results, so a failed decode is not tried again. An
// empty path leaves imagery_ unset, and null is returned.
const graphics::ImagePyramid* BaseMap::imagery() const {
    std::call_once(imageryOnce_, [this] {
        if (imageryPath_.empty()) {
            return;
        }
        // With a folder set, the decoded pixels go through decodedImageCached in that folder;
        // otherwise shippedOrDecodedImage is used.
        const auto folder = imageryFolder();
        auto picture = folder ? graphics::decodedImageCached(imageryPath_, *folder)
                              : graphics::shippedOrDecodedImage(imageryPath_);
        if (picture) {
            imagery_.emplace(std::move(*picture));
        }
    });
    return imagery_ ? &*imagery_ : nullptr;
}

// The lock orders loading against setDataDirectory. A map already handed out stays usable after a
// reset, because its callers hold their own shared_ptr.
std::shared_ptr<const BaseMap> BaseMap::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedMap) {
        sharedMap = load(sharedFolder.value_or(core::Bundle::main().resourcePath() + "/basemap"));
    }
    return sharedMap;
}

// Dropping sharedMap makes the next shared() call load from the new folder.
void BaseMap::setDataDirectory(std::optional<std::string> folder) {
    std::lock_guard lock(sharedMutex);
    sharedFolder = std::move(folder);
    sharedMap.reset();
}

// imagery() reads this only on its first call, so a change reaches only maps whose picture is not
// decoded yet.
void BaseMap::keepImageryDecodedIn(std::optional<std::string> folder) {
    std::lock_guard lock(sharedMutex);
    decodedImageryFolder = std::move(folder);
}

void BaseMap::draw(graphics::GraphicsContext& context, const MapProjection& projection,
                   MapType type, graphics::UserInterfaceStyle style,
                   std::span<const WrittenName> markerNames) const {
    const Palette palette = paletteFor(type, style);
    const graphics::ImagePyramid* picture = showsImagery(type) ? imagery() : nullptr;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_set_source_rgba(cr, palette.ocean.red, palette.ocean.green, palette.ocean.blue, 1);
    cairo_paint(cr);
    // With even-odd filling, rings inside a land polygon cut holes rather than adding more fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    double pixelsPerPoint = 1;
    double unused = 0;
    // Mapping the vector (1, 0) to device space gives device pixels per view point under the
    // current transform; abs copes with a flipped axis. For a 2x scale the result is 2.
    cairo_user_to_device_distance(cr, &pixelsPerPoint, &unused);
    const BaseMapDetail detail =
        detailDrawn(projection.mapPointsPerPoint, std::abs(pixelsPerPoint));
    const Level& shapes = level(detail);
    for (const double offset : projection.worldOffsets()) {
        const MapProjection copy = projection.shifted(offset);
        cairo_new_path(cr);
        // With a picture the land fill is skipped. Borders are stroked on top in both cases, using
        // the palette's border alpha.
        if (picture) {
            paintImagery(cr, *picture, copy, std::abs(pixelsPerPoint));
        } else {
            shapes.land.addAreas(context, copy, kOutlineMargin, kSimplifyTolerance);
            cairo_set_source_rgba(cr, palette.land.red, palette.land.green, palette.land.blue, 1);
            cairo_fill(cr);
        }
        shapes.countries.addOutlines(context, copy, kOutlineMargin, kSimplifyTolerance);
        cairo_set_source_rgba(cr, palette.border.red, palette.border.green, palette.border.blue,
                              palette.border.alpha);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    // Names are drawn only from the zoom at which rankLimit is non-negative, so the places file is
    // never read at wider zooms.
    if (BaseMapPlaces::rankLimit(projection.mapPointsPerPoint) >= 0) {
        for (const double offset : projection.worldOffsets()) {
            places().draw(context, projection.shifted(offset), type, style, markerNames);
        }
    }
    cairo_restore(cr);
}

}  // namespace platform::map
