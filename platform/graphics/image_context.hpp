#pragma once

#include <functional>
#include <optional>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// An offscreen bitmap to draw into: `size` in points at `scale` pixels per point
/// (0 takes the main screen's scale). User space is in points, y downwards. While it
/// lives, it is the current context (GraphicsContext for current()); contexts nest.
class ImageContext {
  public:
    ImageContext(Size size, bool opaque, double scale);
    /// Draws into an existing ARGB32 image surface (referenced while the context lives) at
    /// `scale`, made transparent first when `clear` is set.
    ImageContext(cairo_surface_t* surface, double scale, bool clear);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    /// False when no bitmap could be made (an empty or huge size).
    bool isValid() const { return surface_ != nullptr; }
    GraphicsContext& context() { return *context_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }

    /// A copy of what has been drawn so far; none when the context is not valid.
    std::optional<Image> image() const;
    /// The bitmap itself as an image, without a copy: for a context that draws no more.
    std::optional<Image> imageOfBitmap() const;

    /// The innermost live image context's drawing context, or null.
    static GraphicsContext* current();

    /// Draws with `draw` into a new context and returns the image.
    static std::optional<Image> render(Size size, bool opaque, double scale,
                                       const std::function<void(GraphicsContext&)>& draw);

  private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_ = nullptr;
    std::unique_ptr<GraphicsContext> context_;
};

}  // namespace platform::graphics
