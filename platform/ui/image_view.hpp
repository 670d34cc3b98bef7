#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// Shows an image by its content mode; a template image (or a view whose images are
/// templates) is filled with the tint colour. An animated image animates on its own.
class ImageView : public View {
  public:
    ImageView();
    explicit ImageView(const graphics::Rect& frame);
    explicit ImageView(std::optional<graphics::Image> image);

    const std::optional<graphics::Image>& image() const { return image_; }
    void setImage(std::optional<graphics::Image> image);
    const std::optional<graphics::Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::optional<graphics::Image> image) {
        highlightedImage_ = std::move(image);
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    const std::vector<graphics::Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<graphics::Image> images) {
        animationImages_ = std::move(images);
    }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    /// True while animation images run, or when an animated image is shown.
    bool isAnimating() const;

    /// Where an image of `imageSize` lands in `bounds` by the content mode.
    static graphics::Rect imageRect(ContentMode mode, graphics::Size imageSize,
                                    const graphics::Rect& bounds);

    graphics::Size intrinsicContentSize() const override;
    graphics::Size sizeThatFits(graphics::Size size) const override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    std::optional<graphics::Image> image_;
    std::optional<graphics::Image> highlightedImage_;
    bool highlighted_ = false;
    std::vector<graphics::Image> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
};

}  // namespace platform::ui
