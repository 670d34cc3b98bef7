#pragma once

#include "platform/ui/view.hpp"

namespace platform::ui {

/// The linear activity indicator of the status area: a thin strip along the lower edge of
/// the status bar (the top of the window where there is none) in which a stretch of the
/// window's tint sweeps across while the application says the network is in use
/// (Application::setNetworkActivityIndicatorVisible). The window keeps it above everything
/// it shows; it takes no touches.
class NetworkActivityBar : public View {
  public:
    static constexpr double kHeight = 3;
    /// Seconds a stretch takes to cross the strip.
    static constexpr double kSweepSeconds = 1.2;

    NetworkActivityBar();
    std::string className() const override { return "NetworkActivityBar"; }

    /// Where the bar lies in a window of `bounds` whose status area is `statusHeight` high.
    static graphics::Rect frameIn(const graphics::Rect& bounds, double statusHeight);

    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
};

}  // namespace platform::ui
