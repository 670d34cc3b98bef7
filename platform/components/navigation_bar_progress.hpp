#pragma once

#include <memory>

#include "platform/graphics/color.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

/// A thin progress line along the bottom edge of a navigation bar, as download screens show
/// it. Progress is in per cent (0 to 100); finishing fills it and hides it until the next
/// progress is set.
class NavigationBarProgressView : public ui::View {
  public:
    NavigationBarProgressView();
    std::string className() const override { return "NavigationBarProgressView"; }

    double progress() const { return progress_; }
    bool isFinished() const { return finished_; }
    const graphics::Color& progressTintColor() const { return tint_; }

    void setProgress(double percent, const graphics::Color& tint);
    void finish();

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ui::ViewDescription& out) const override;

  private:
    double progress_ = 0;
    bool finished_ = true;
    graphics::Color tint_ = graphics::Color::systemBlue();
};

/// The progress line of a navigation controller's bar, made on first use.
std::shared_ptr<NavigationBarProgressView> navigationBarProgress(ui::NavigationController& nc);

}  // namespace platform::components
