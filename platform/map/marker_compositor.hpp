#pragma once

#include <cairo.h>

#include <cstdint>
#include <unordered_map>

#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"

union pixman_image;

namespace platform::map {

/// Draws many small marker images into one context. Where the context draws straight onto
/// a bitmap (no group, a rectangular clip) and an image has the bitmap's own pixel scale,
/// its pixels are blended in directly at the nearest pixel by pixman (the compositor under
/// Cairo), with no Cairo call per image; anything else goes through Cairo.
class MarkerCompositor {
  public:
    explicit MarkerCompositor(cairo_t* cr);
    ~MarkerCompositor();
    MarkerCompositor(const MarkerCompositor&) = delete;
    MarkerCompositor& operator=(const MarkerCompositor&) = delete;

    /// Draws `image` with its top-left corner at `origin` (user space).
    void draw(const graphics::Image& image, graphics::Point origin);

  private:
    void blend(cairo_surface_t* source, int x, int y);

    cairo_t* cr_;
    /// pixman's views of the target and of each source bitmap (not copies).
    ::pixman_image* target_ = nullptr;
    std::unordered_map<cairo_surface_t*, ::pixman_image*> sources_;
    double scale_ = 1;
    bool direct_ = false;
    int clipX0_ = 0;
    int clipY0_ = 0;
    int clipX1_ = 0;
    int clipY1_ = 0;
};

}  // namespace platform::map
