#pragma once

#include "platform/ui/view.hpp"

namespace riri {

/// The background view of the list cells: a vertical gradient from white at the top to a
/// light grey (230/255) at the bottom over its bounds, unless `skipGradient` is set.
class UIViewWithGradient : public platform::ui::View {
  public:
    UIViewWithGradient() = default;
    explicit UIViewWithGradient(const platform::graphics::Rect& frame) : View(frame) {}

    bool skipGradient() const { return skipGradient_; }
    void setSkipGradient(bool skip) {
        skipGradient_ = skip;
        setNeedsDisplay();
    }

    void draw(platform::graphics::GraphicsContext& context,
              const platform::graphics::Rect& rect) override;
    void describe(platform::ui::ViewDescription& out) const override;

  private:
    bool skipGradient_ = false;
};

}  // namespace riri
