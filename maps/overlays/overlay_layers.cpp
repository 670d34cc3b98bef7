/*
 * Puts overlay files on a map view and takes them off again, and picks the renderer for each
 * overlay. loadOverlayFile finds and builds a file on a concurrent queue, then hands the result to
 * apply on the main queue. apply records the file's drawing entries in the per-name tables that
 * renderer reads, then adds the shapes and points. removeOverlayFile bumps a per-name generation
 * so that a load still under way is discarded, then removes by title and tag on the main queue.
 * Population overlay and rotation settings sit beside these.
 */
#include "maps/overlays/overlay_layers.hpp"

#include <algorithm>

#include "app/wms_tile_overlay.hpp"
#include "maps/overlays/my_generic_annotation.hpp"
#include "maps/overlays/overlay_file_build.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

#ifndef RIRI_OVERLAY_RESOURCES
// The empty default turns off the third place locate looks.
#define RIRI_OVERLAY_RESOURCES ""
#endif

namespace riri {

namespace {

namespace core = platform::core;
namespace map = platform::map;

constexpr std::string_view kCategory = "overlays";

// A set folder is the only place searched. Without one, the main bundle's "overlays" directory is
// tried first, then the build-time resource path when one is defined.
std::optional<std::string> locate(const std::optional<std::string>& folder,
                                  const std::string& name) {
    if (folder) {
        return core::Bundle(*folder).pathForResource(name, "geojson");
    }
    if (auto path = core::Bundle::main().pathForResource(name, "geojson", "overlays")) {
        return path;
    }
    // The volcano files may not ship: a build made here copies them beside itself.
    const std::string built = RIRI_OVERLAY_RESOURCES;
    if (built.empty()) {
        return std::nullopt;
    }
    return core::Bundle(built).pathForResource(name, "geojson");
}

bool isPlateInterface(const std::string& title) {
    return title == "Micro_Plates_and_Major_Fault_Zones" || title == "Plate_Interface";
}

void applyFeature(map::OverlayPathRenderer& renderer, const MyOverlayRenderFeature& feature) {
    renderer.lineWidth = feature.lineWidth;
    renderer.fillColor = feature.fillColor;
    renderer.strokeColor = feature.strokeColor;
}

}  // namespace

// The layers are always held by a shared_ptr, so shared_from_this is valid in the queued work.
std::shared_ptr<OverlayLayers> OverlayLayers::make(std::shared_ptr<map::MapView> mapView,
                                                   std::shared_ptr<map::Overlay> populationOverlay,
                                                   std::shared_ptr<core::UserDefaults> defaults) {
    return std::shared_ptr<OverlayLayers>(
        new OverlayLayers(std::move(mapView), std::move(populationOverlay), std::move(defaults)));
}

OverlayLayers::OverlayLayers(std::shared_ptr<map::MapView> mapView,
                             std::shared_ptr<map::Overlay> populationOverlay,
                             std::shared_ptr<core::UserDefaults> defaults)
    : mapView_(std::move(mapView)),
      populationOverlay_(std::move(populationOverlay)),
      defaults_(std::move(defaults)) {}

std::optional<std::string> OverlayLayers::pathForOverlayFile(const std::string& name) const {
    return locate(folder_, name);
}

void OverlayLayers::loadOverlayFile(const std::string& name) {
    auto self = shared_from_this();
    // A snapshot of the name's generation: operator[] starts a name never seen at 0. A removal
    // before apply runs moves it on, and apply then drops the result.
    const auto generation = generations_[name];
    // The build hands its hold on the layers (and so on the map view) to the main queue, so
    // the view is never released on this queue's thread.
    core::ConcurrentQueue::global().async([self, name, generation, folder = folder_]() mutable {
        // The build sits on the heap, so the main-queue task carries a pointer to it rather than
        // the whole result.
        auto build = std::make_shared<OverlayFileBuild>();
        const auto path = locate(folder, name);
        // A missing file and a failed read give the same failure message.
        const auto text = path ? core::readFileContents(*path) : std::nullopt;
        if (text) {
            *build = buildOverlayFile(name, *text);
        } else {
            build->failure = "Failure to fetch the file. (" + name + ".geojson)";
        }
        core::MainQueue::shared().async([self = std::move(self), name, generation, build] {
            self->apply(name, generation, std::move(*build));
        });
    });
}

void OverlayLayers::apply(const std::string& name, std::uint64_t generation,
                          OverlayFileBuild build) {
    // The cap warning is logged even when the build failed or was superseded.
    if (build.capMessage) {
        core::logWarning(kCategory, *build.capMessage);
    }
    if (build.failure) {
        core::logError(kCategory, *build.failure);
        return;
    }
    // Failures are logged before this check, so a failed load after a removal is still reported.
    if (generations_[name] != generation) {
        core::logDebug(kCategory, "the load of ", name, " ended after its removal");
        return;
    }
    auto& contents = *build.contents;
    // The old entries for the name are dropped before the new ones are set, so a file without
    // polygons keeps no stale polygon drawing.
    commonRenderFeaturesForAllPolylines.erase(name);
    commonRenderFeaturesForAllPolygons.erase(name);
    auto& shapes = rendererFor[name];
    shapes.clear();
    if (contents.polygonsFeature) {
        commonRenderFeaturesForAllPolygons[name] = *contents.polygonsFeature;
    }
    if (contents.polylinesFeature) {
        commonRenderFeaturesForAllPolylines[name] = *contents.polylinesFeature;
    }
    for (auto& [shape, feature] : contents.shapeFeatures) {
        shapes[shape] = std::move(feature);
    }
    mapView_->addOverlays(contents.ownOverlays);
    // The merged multi-polygon and multi-polyline are added even when empty, each titled with the
    // file name so remove finds them.
    auto polygons = std::make_shared<map::MultiPolygon>(std::move(contents.polygons));
    polygons->setTitle(name);
    auto polylines = std::make_shared<map::MultiPolyline>(std::move(contents.polylines));
    polylines->setTitle(name);
    mapView_->addOverlay(polygons);
    mapView_->addOverlay(polylines);
    mapView_->addAnnotations({contents.annotations.begin(), contents.annotations.end()});
}

void OverlayLayers::removeOverlayFile(const std::string& name) {
    // The generation changes right away, on the caller's side, while the removal itself waits its
    // turn on the main queue behind any apply already queued.
    ++generations_[name];
    auto self = shared_from_this();
    core::MainQueue::shared().async([self, name] { self->remove(name); });
}

void OverlayLayers::remove(const std::string& name) {
    std::vector<std::shared_ptr<map::Overlay>> overlays;
    // Every overlay with the file name as its title goes, both the merged shapes and the file's
    // own overlays.
    for (const auto& overlay : mapView_->overlays()) {
        if (overlay->title() == name) {
            overlays.push_back(overlay);
        }
    }
    mapView_->removeOverlays(overlays);
    if (const auto entry = rendererFor.find(name); entry != rendererFor.end()) {
        // Only the entry's contents are cleared; the name stays in the table.
        entry->second.clear();
    }
    commonRenderFeaturesForAllPolygons.erase(name);
    commonRenderFeaturesForAllPolylines.erase(name);
    std::vector<std::shared_ptr<map::Annotation>> points;
    // Points are matched by the tag of the file that made them. Annotations of any other type are
    // left alone.
    for (const auto& annotation : mapView_->annotations()) {
        const auto* point = dynamic_cast<const MyGenericAnnotation*>(annotation.get());
        if (point != nullptr && point->tag() == name) {
            points.push_back(annotation);
        }
    }
    mapView_->removeAnnotations(points);
}

void OverlayLayers::showPopulationOverlay(bool on) {
    auto self = shared_from_this();
    core::MainQueue::shared().async([self, on] {
        // Without a population overlay, nothing changes, not even rotation.
        if (!self->populationOverlay_) {
            return;
        }
        auto& mapView = *self->mapView_;
        if (on) {
            mapView.setRotateEnabled(false);
            mapView.addOverlay(self->populationOverlay_, map::OverlayLevel::aboveRoads);
            // Rotation is locked while the overlay shows, and the map is recentred on its current
            // centre with animation.
            mapView.setCenterCoordinate(mapView.centerCoordinate(), true);
        } else {
            mapView.removeOverlay(self->populationOverlay_);
            self->updateMapRotation();
        }
    });
}

// Rotation is allowed only when none of the three saved map states is on. Turning population off
// still keeps rotation locked while tectonic or orogens is set.
void OverlayLayers::updateMapRotation() {
    const bool locked = defaults_->boolean("State.map.population") ||
                        defaults_->boolean("State.map.tectonic") ||
                        defaults_->boolean("State.map.orogens");
    mapView_->setRotateEnabled(!locked);
}

std::shared_ptr<map::OverlayRenderer> OverlayLayers::renderer(
    const std::shared_ptr<map::Overlay>& overlay,
    const std::function<std::shared_ptr<map::OverlayRenderer>(
        const std::shared_ptr<map::Overlay>&)>& otherRenderer) const {
    // A line renderer for an overlay that is no line draws nothing.
    const auto nothing = [&] { return std::make_shared<map::PolylineRenderer>(overlay); };
    // Tile overlays come first, whatever their title. Only WMS tiles take an alpha of their own.
    if (std::dynamic_pointer_cast<map::TileOverlay>(overlay)) {
        auto tiles = std::make_shared<map::TileOverlayRenderer>(overlay);
        if (const auto wms = std::dynamic_pointer_cast<WMSTileOverlay>(overlay)) {
            tiles->setAlpha(wms->alpha());
        }
        return tiles;
    }
    const auto& title = overlay->title();
    if (!title) {
        return nothing();
    }
    // A shape these files never hold is a fault of the file or its reader: said, not drawn.
    const auto unexpected = [&] {
        platform::core::logWarning("maps",
                                   "unmanaged overlay geometry for " + *title + " in rendererFor");
        return nothing();
    };
    // These two files are drawn from the shared per-file tables. When the table has no entry for
    // the file, the renderer keeps its defaults.
    if (*title == "boundaries" || *title == "orogens") {
        const auto draw = [&](auto renderer, const auto& table) {
            if (const auto entry = table.find(*title); entry != table.end()) {
                applyFeature(*renderer, entry->second);
            }
            return renderer;
        };
        if (std::dynamic_pointer_cast<map::MultiPolyline>(overlay)) {
            return draw(std::make_shared<map::MultiPolylineRenderer>(overlay),
                        commonRenderFeaturesForAllPolylines);
        }
        if (std::dynamic_pointer_cast<map::MultiPolygon>(overlay)) {
            return draw(std::make_shared<map::MultiPolygonRenderer>(overlay),
                        commonRenderFeaturesForAllPolygons);
        }
        return unexpected();
    }
    if (isPlateInterface(*title)) {
        if (!std::dynamic_pointer_cast<map::MultiPolyline>(overlay)) {
            return unexpected();
        }
        auto lines = std::make_shared<map::MultiPolylineRenderer>(overlay);
        lines->lineCap = map::LineCap::round;
        // Each plate-interface line looks up its own drawing by pointer. A line that apply did not
        // record, such as the merged multi-polyline, keeps the renderer's defaults apart from the
        // round cap.
        if (const auto file = rendererFor.find(*title); file != rendererFor.end()) {
            if (const auto entry = file->second.find(overlay); entry != file->second.end()) {
                lines->lineWidth = entry->second.lineWidth;
                lines->strokeColor = entry->second.strokeColor;
            }
        }
        return lines;
    }
    // Any other title goes to the caller's renderer first. Only when there is no callback, or it
    // returns null, does the empty line renderer stand in.
    if (otherRenderer) {
        if (auto other = otherRenderer(overlay)) {
            return other;
        }
    }
    return nothing();
}

}  // namespace riri
