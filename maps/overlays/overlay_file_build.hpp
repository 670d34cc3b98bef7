#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/overlays/my_generic_annotation.hpp"
#include "maps/overlays/my_overlay_render_feature.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/polygon.hpp"
#include "platform/map/polyline.hpp"

namespace riri {

/// What one load of an overlay file puts on a map, worked out off the main queue.
struct OverlayFileContents {
    /// The file's shared drawing entries; the first shape that asks for one decides it.
    std::optional<MyOverlayRenderFeature> polygonsFeature;
    std::optional<MyOverlayRenderFeature> polylinesFeature;
    /// Shapes that are overlays of their own (orogen multi-polygons, plate-interface lines),
    /// titled with the file name, in file order.
    std::vector<std::shared_ptr<platform::map::Overlay>> ownOverlays;
    /// The drawing of each plate-interface line.
    std::vector<std::pair<std::shared_ptr<platform::map::Overlay>, MyOverlayRenderFeature>>
        shapeFeatures;
    /// Single shapes, handed to the map as one multi-polygon and one multi-polyline.
    std::vector<std::shared_ptr<platform::map::Polygon>> polygons;
    std::vector<std::shared_ptr<platform::map::Polyline>> polylines;
    std::vector<std::shared_ptr<MyGenericAnnotation>> annotations;
};

/// The outcome of reading one overlay file: its contents, or the defect that stops it (then
/// nothing of the file may be shown). A point file over its cap keeps its first `cap` points
/// and says so in `capMessage`.
struct OverlayFileBuild {
    std::optional<OverlayFileContents> contents;
    std::optional<std::string> failure;
    std::optional<std::string> capMessage;
};

/// The eight file names the loader knows.
bool isOverlayFileName(std::string_view name);
/// Most annotations one load of a point file adds: 3000 per volcano file, 300 "dams", 1000
/// "nuclear"; none for the shape files.
std::optional<std::size_t> overlayAnnotationCap(std::string_view name);

/// Decodes the text of the overlay file `name` and builds its shapes, drawing entries and
/// points. Runs on any thread; touches no map.
OverlayFileBuild buildOverlayFile(const std::string& name, std::string_view text);

}  // namespace riri
