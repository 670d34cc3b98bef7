#pragma once

#include <optional>
#include <string>

#include "platform/location/coordinate.hpp"
#include "platform/map/map_geometry.hpp"

namespace platform::map {

/// Something drawn over an area of the map (shapes, tile layers). Overlays are held by
/// std::shared_ptr: the map and the renderers that draw them share one object.
class Overlay {
  public:
    virtual ~Overlay() = default;
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    /// The overlay's centre.
    virtual location::Coordinate coordinate() const = 0;
    /// The area that holds the whole overlay.
    virtual MapRect boundingMapRect() const = 0;
    /// Whether the overlay covers the map completely, so the base map need not be drawn.
    virtual bool canReplaceMapContent() const { return false; }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& subtitle() const { return subtitle_; }
    void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

  protected:
    Overlay() = default;

  private:
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
};

}  // namespace platform::map
