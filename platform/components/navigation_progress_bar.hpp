#pragma once

#include <memory>

#include "platform/graphics/color.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

/// A thin download bar along the bottom edge of a navigation controller's bar. The bar is
/// made the first time a screen asks for it and stays in the navigation bar; finishing it
/// fills it and hides it until the next progress.
///
/// Main queue only.
class NavigationProgressBar : public ui::View {
  public:
    static constexpr double kHeight = 2.5;

    /// The bar of the navigation controller, made on first use.
    static std::shared_ptr<NavigationProgressBar> of(ui::NavigationController& navigation);
    /// The bar of the navigation controller if one was made, else null.
    static std::shared_ptr<NavigationProgressBar> existing(ui::NavigationController& navigation);

    NavigationProgressBar();
    std::string className() const override { return "NavigationProgressBar"; }

    /// The fraction shown, 0 to 1.
    double progress() const { return progress_; }
    /// Shows the bar at the fraction (clamped to 0...1; not a number counts as 0).
    void setProgress(double fraction, bool animated = false);
    const graphics::Color& primaryColor() const { return primaryColor_; }
    void setPrimaryColor(const graphics::Color& color) { primaryColor_ = color; }
    /// Fills the bar, then hides it.
    void finishProgress();
    /// Finished since the last progress.
    bool isFinished() const { return finished_; }

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ui::ViewDescription& out) const override;

  private:
    void fitToBar();

    double progress_ = 0;
    bool finished_ = false;
    graphics::Color primaryColor_ = graphics::Color::systemBlue();
};

}  // namespace platform::components
