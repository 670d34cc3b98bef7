#pragma once

#include <cairo.h>

namespace platform::graphics {

/// Blurs an image surface in place (every channel of ARGB32, or the alpha of A8): three box
/// blurs each way approximate a Gaussian of standard deviation `sigma` pixels; edges fade
/// against transparency. Other formats and a sigma of zero or less are left alone.
void blurImageSurface(cairo_surface_t* surface, double sigma);

}  // namespace platform::graphics
