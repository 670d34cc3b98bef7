#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/ui/control.hpp"

namespace platform::ui {

/// A value in a range picked by a thumb on a track. setValue() in code sends nothing; the
/// user simulations send value-changed (on every step when continuous, else at the end).
class Slider : public Control {
  public:
    Slider();
    explicit Slider(const graphics::Rect& frame);

    float value() const { return value_; }
    /// Clamped to the range; sends nothing.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float value);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    const std::optional<graphics::Color>& minimumTrackTintColor() const { return minTrack_; }
    void setMinimumTrackTintColor(std::optional<graphics::Color> color) {
        minTrack_ = std::move(color);
    }
    const std::optional<graphics::Color>& maximumTrackTintColor() const { return maxTrack_; }
    void setMaximumTrackTintColor(std::optional<graphics::Color> color) {
        maxTrack_ = std::move(color);
    }
    const std::optional<graphics::Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<graphics::Color> color) { thumbTint_ = std::move(color); }
    const std::optional<graphics::Image>& minimumValueImage() const { return minImage_; }
    void setMinimumValueImage(std::optional<graphics::Image> image) {
        minImage_ = std::move(image);
    }
    const std::optional<graphics::Image>& maximumValueImage() const { return maxImage_; }
    void setMaximumValueImage(std::optional<graphics::Image> image) {
        maxImage_ = std::move(image);
    }

    /// Acts as the user moving the thumb to `value` and letting go: sends value-changed.
    bool userSetValue(float value);
    /// Acts as a drag through the values: sends value-changed for each step when
    /// continuous, else once at the end.
    bool userDrag(const std::vector<float>& values);

    /// The finger drags the thumb: the value follows it along the track, value-changed
    /// going out on every move when continuous, else at the release.
    bool touchBegan(const Touch& touch) override;
    bool pointerDragged(graphics::Point delta) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    /// The value under a window point of the track.
    float valueAt(graphics::Point location) const;

    graphics::Size intrinsicContentSize() const override { return {-1, 31}; }
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    bool dragging_ = false;
    std::optional<graphics::Color> minTrack_;
    std::optional<graphics::Color> maxTrack_;
    std::optional<graphics::Color> thumbTint_;
    std::optional<graphics::Image> minImage_;
    std::optional<graphics::Image> maxImage_;
};

}  // namespace platform::ui
