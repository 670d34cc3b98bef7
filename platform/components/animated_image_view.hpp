#pragma once

#include <optional>

#include "platform/components/animated_image.hpp"
#include "platform/core/date.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

/// Shows an AnimatedImage by its content mode, each frame for its own delay. The frame on
/// show follows the process clock from startAnimating(), so a test that advances the manual
/// clock sees (and renders) the frame a user would.
class AnimatedImageView : public ui::View {
  public:
    AnimatedImageView();
    explicit AnimatedImageView(const graphics::Rect& frame);

    const std::optional<AnimatedImage>& animatedImage() const { return image_; }
    /// Shows the image from its first frame, animating when it has several.
    void setAnimatedImage(std::optional<AnimatedImage> image);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return start_.has_value(); }
    /// The frame on show now (the first while stopped); 0 without an image.
    std::size_t currentFrameIndex() const;

    graphics::Size intrinsicContentSize() const override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ui::ViewDescription& out) const override;

  private:
    std::optional<AnimatedImage> image_;
    std::optional<core::Date> start_;
};

}  // namespace platform::components
