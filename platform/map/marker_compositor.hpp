#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// Draws many small marker images into one context. Where the context draws straight onto
/// a bitmap (no group, a rectangular clip), an image's pixels are blended in directly at the
/// nearest pixel by pixman (the compositor under Cairo), with no Cairo call per image; an
/// image of another pixel scale is redrawn at the bitmap's once and kept for later frames.
/// Anything else goes through Cairo.
class MarkerCompositor {
  public:
    explicit MarkerCompositor(graphics::GraphicsContext& context);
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
    struct State;
    void handBack();
    void takeBack();

    std::unique_ptr<State> state_;
};

}  // namespace platform::map
