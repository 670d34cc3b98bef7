#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "maps/overlays/my_overlay_render_feature.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/map/map_view.hpp"

namespace riri {

struct OverlayFileBuild;

/// The overlay layers of one map screen: loads the overlay files onto its map view, removes
/// them, switches the population tiles, and keeps the drawing tables its renderers read.
///
/// Everything here is called and runs on the main queue, but for the file reading, decoding
/// and building, which run on the global concurrent queue. A load holds the layers (and so the
/// map view) until its result has reached the main queue.
class OverlayLayers : public std::enable_shared_from_this<OverlayLayers> {
  public:
    using ShapeFeatures = std::map<std::shared_ptr<platform::map::Overlay>, MyOverlayRenderFeature>;

    /// `populationOverlay` is the store's shared tile layer (none: the population switch does
    /// nothing); the layer switches are read from `defaults`.
    static std::shared_ptr<OverlayLayers> make(
        std::shared_ptr<platform::map::MapView> mapView,
        std::shared_ptr<platform::map::Overlay> populationOverlay,
        std::shared_ptr<platform::core::UserDefaults> defaults);

    /// Reads "<name>.geojson" of the bundle's "overlays" folder (else the copy the build made)
    /// in the background and puts its shapes and points on the map. Returns at once. A file
    /// that is missing or breaks its format is logged and adds nothing.
    void loadOverlayFile(const std::string& name);
    /// Takes everything loads of `name` put on the map off it, on a later main-queue turn, and
    /// clears its drawing entries. A load of `name` still running adds nothing afterwards.
    void removeOverlayFile(const std::string& name);
    /// Puts the population tiles on the map (above roads, rotation off) or takes them off.
    void showPopulationOverlay(bool on);
    /// Rotation only while none of the population, tectonic and orogen switches is on.
    void updateMapRotation();

    /// The renderer for an overlay of the map, by its title: the tiles with their alpha, the
    /// shapes of the overlay files with their drawing entries, anything else from
    /// `otherRenderer` (the plate-boundary KML) or, without one, a renderer that draws nothing.
    std::shared_ptr<platform::map::OverlayRenderer> renderer(
        const std::shared_ptr<platform::map::Overlay>& overlay,
        const std::function<std::shared_ptr<platform::map::OverlayRenderer>(
            const std::shared_ptr<platform::map::Overlay>&)>& otherRenderer = {}) const;

    /// Reads the overlay files from `folder` only (tests); none: the bundle, then the build.
    void setResourceFolder(std::optional<std::string> folder) { folder_ = std::move(folder); }
    /// Where "<name>.geojson" is found; none when it is nowhere.
    std::optional<std::string> pathForOverlayFile(const std::string& name) const;

    const std::shared_ptr<platform::map::MapView>& mapView() const { return mapView_; }

    // Drawing tables, main-queue state.
    /// Per file, the drawing of each plate-interface line.
    std::map<std::string, ShapeFeatures> rendererFor;
    /// Per file, the drawing of all its multi-polygon overlays.
    std::map<std::string, MyOverlayRenderFeature> commonRenderFeaturesForAllPolygons;
    /// Per file, the drawing of all its multi-polyline overlays.
    std::map<std::string, MyOverlayRenderFeature> commonRenderFeaturesForAllPolylines;

  private:
    OverlayLayers(std::shared_ptr<platform::map::MapView> mapView,
                  std::shared_ptr<platform::map::Overlay> populationOverlay,
                  std::shared_ptr<platform::core::UserDefaults> defaults);
    void apply(const std::string& name, std::uint64_t generation, OverlayFileBuild build);
    void remove(const std::string& name);

    std::shared_ptr<platform::map::MapView> mapView_;
    std::shared_ptr<platform::map::Overlay> populationOverlay_;
    std::shared_ptr<platform::core::UserDefaults> defaults_;
    std::optional<std::string> folder_;
    /// Per file, moved on by each removal: a load whose result comes back under another
    /// generation was overtaken by a removal and is dropped.
    std::map<std::string, std::uint64_t> generations_;
};

}  // namespace riri
