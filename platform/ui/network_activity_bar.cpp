/*
 * A strip that ignores touches and starts hidden, drawing a faint tint with a solid band that
 * sweeps across once every kSweepSeconds of wall-clock time.
 */
#include "platform/ui/network_activity_bar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/graphics/graphics_context.hpp"

namespace platform::ui {

NetworkActivityBar::NetworkActivityBar() {
    setUserInteractionEnabled(false);
    setHidden(true);
}

graphics::Rect NetworkActivityBar::frameIn(const graphics::Rect& bounds, double statusHeight) {
    // Sits at the bottom of the status area; when statusHeight is below kHeight it starts at the
    // top of the bounds.
    return {bounds.minX(), bounds.minY() + std::max(0.0, statusHeight - kHeight), bounds.width(),
            kHeight};
}

void NetworkActivityBar::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::Rect b = bounds();
    const graphics::Color tint = tintColor();
    context.setFillColor(tint.withAlphaComponent(0.25));
    context.fillRect(b);
    // A stretch of a third of the strip enters at the left and leaves at the right.
    const double phase = std::fmod(core::now().secondsSince1970, kSweepSeconds) / kSweepSeconds;
    const double stretch = b.width() / 3;
    // The phase runs from 0 to 1, so the band enters and leaves fully. Example: width 300 gives a
    // stretch of 100, and phase 0.5 gives left 100, so the band covers 100 to 200.
    const double left = b.minX() - stretch + phase * (b.width() + stretch);
    const double from = std::max(b.minX(), left);
    const double to = std::min(b.maxX(), left + stretch);
    if (to > from) {
        context.setFillColor(tint);
        context.fillRect(graphics::Rect(from, b.minY(), to - from, b.height()));
    }
    graphics::FrameMotion::note(context, b);
}

}  // namespace platform::ui
