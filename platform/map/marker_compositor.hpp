#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"

union pixman_image;

namespace platform::map {

/// Draws many small marker images into one context. Where the context draws straight onto
/// a bitmap (no group, a rectangular clip), an image's pixels are blended in directly at the
/// nearest pixel by pixman (the compositor under Cairo), with no Cairo call per image; an
/// image of another pixel scale is redrawn at the bitmap's once and kept for later frames.
/// Anything else goes through Cairo.
class MarkerCompositor {
  public:
    explicit MarkerCompositor(cairo_t* cr);
    ~MarkerCompositor();
    MarkerCompositor(const MarkerCompositor&) = delete;
    MarkerCompositor& operator=(const MarkerCompositor&) = delete;

    /// Draws `image` centred on `centre` (user space).
    void draw(const graphics::Image& image, graphics::Point centre);
    /// What spriteOf() answers for an image without pixels.
    static constexpr std::uint32_t kNoSprite = ~std::uint32_t{0};
    /// The sprite of `image` (found once per bitmap), so that drawing it later reads nothing
    /// of the image.
    std::uint32_t spriteOf(const graphics::Image& image);
    /// Draws a sprite of spriteOf() centred on `centre` (user space).
    void drawSprite(std::uint32_t sprite, graphics::Point centre);
    /// Runs `draw`, which draws with Cairo, after handing the pixels blended so far back to
    /// Cairo, and takes them again afterwards.
    template <typename Draw>
    void drawWithCairo(const Draw& draw) {
        handBack();
        draw();
        takeBack();
    }

  private:
    /// What is known of one source bitmap, found once per compositor rather than per marker.
    struct Sprite {
        cairo_surface_t* surface = nullptr;
        ::pixman_image* pixels = nullptr;  // pixman's view of the bitmap; null: through Cairo
        /// The picture redrawn at the target's pixel scale, when its own differs (held).
        cairo_surface_t* rescaled = nullptr;
        int width = 0;
        int height = 0;
        graphics::Size size;  // in points
        double scale = 1;     // the image's pixels per point
    };
    void blend(const Sprite& sprite, int x, int y);
    void handBack();
    void takeBack();

    cairo_t* cr_;
    /// pixman's view of the target (not a copy).
    ::pixman_image* target_ = nullptr;
    /// Markers share a few dozen bitmaps at most, so a short list beats a hash; the last one
    /// found is tried first, since neighbours in drawing order often share one.
    std::vector<Sprite> sprites_;
    std::size_t lastSprite_ = 0;
    double scale_ = 1;
    bool direct_ = false;
    /// User space to device pixels (no rotation or skew where blending directly).
    double originX_ = 0;
    double originY_ = 0;
    int clipX0_ = 0;
    int clipY0_ = 0;
    int clipX1_ = 0;
    int clipY1_ = 0;
};

}  // namespace platform::map
