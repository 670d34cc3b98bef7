#pragma once

#include <optional>
#include <vector>

#include "platform/ui/control.hpp"
#include "platform/ui/image.hpp"

namespace platform::ui {

/// A value in a range picked by a thumb on a track. setValue() in code sends nothing; the
/// user simulations send value-changed (on every step when continuous, else at the end).
class Slider : public Control {
  public:
    Slider();
    explicit Slider(const Rect& frame);

    float value() const { return value_; }
    /// Clamped to the range; sends nothing.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float value);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    const std::optional<Color>& minimumTrackTintColor() const { return minTrack_; }
    void setMinimumTrackTintColor(std::optional<Color> color) { minTrack_ = std::move(color); }
    const std::optional<Color>& maximumTrackTintColor() const { return maxTrack_; }
    void setMaximumTrackTintColor(std::optional<Color> color) { maxTrack_ = std::move(color); }
    const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> color) { thumbTint_ = std::move(color); }
    const std::optional<Image>& minimumValueImage() const { return minImage_; }
    void setMinimumValueImage(std::optional<Image> image) { minImage_ = std::move(image); }
    const std::optional<Image>& maximumValueImage() const { return maxImage_; }
    void setMaximumValueImage(std::optional<Image> image) { maxImage_ = std::move(image); }

    /// Acts as the user moving the thumb to `value` and letting go: sends value-changed.
    bool userSetValue(float value);
    /// Acts as a drag through the values: sends value-changed for each step when
    /// continuous, else once at the end.
    bool userDrag(const std::vector<float>& values);

    Size intrinsicContentSize() const override { return {-1, 31}; }
    void draw(GraphicsContext& context, const Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    std::optional<Color> minTrack_;
    std::optional<Color> maxTrack_;
    std::optional<Color> thumbTint_;
    std::optional<Image> minImage_;
    std::optional<Image> maxImage_;
};

}  // namespace platform::ui
