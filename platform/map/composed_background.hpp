#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <cairo.h>

#include "platform/graphics/geometry.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/map_tile_cache.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// The background (base map and overlays) of a map at rest, composed into one bitmap of the
/// view's device pixels and copied in one pass into the frames that follow. A map at rest is
/// drawn again for its markers (a pulse, a selection) while its background stays the same,
/// and copying the kept tiles one by one took most of such a frame.
class ComposedBackground {
  public:
    /// Everything the bitmap shows depends on: a frame of another key never copies it.
    struct Key {
        MapRect visible;
        double mapPointsPerPoint = 1;
        graphics::Size size;  // of the view, in points
        /// The device scale, the map's style and the version of its content (every overlay
        /// change counts a new version; an arriving tile clears the bitmap instead).
        MapTileCache::Look look;
        friend bool operator==(const Key&, const Key&) = default;
    };
    /// Draws the background into a context whose user space is the view's points; false when
    /// the drawing is not complete yet (another frame follows).
    using Drawing = std::function<bool(graphics::GraphicsContext&)>;

    /// Copies the bitmap into `context` (whose user space is the view's points) when it
    /// shows `key`; false when it does not.
    bool copy(graphics::GraphicsContext& context, const Key& key) const;
    /// Draws the background of `key` into the bitmap, kept for the next frames when the
    /// drawing is complete, and copies it into `context`; the drawing's answer. None when the
    /// context does not place the view on whole device pixels at one scale (nothing is drawn
    /// then: the caller draws straight into the context).
    std::optional<bool> compose(graphics::GraphicsContext& context, const Key& key,
                                const Drawing& draw);
    /// Lets the bitmap go (the map left the screen).
    void clear();

  private:
    std::shared_ptr<cairo_surface_t> bitmap_;
    std::optional<Key> key_;
};

}  // namespace platform::map
