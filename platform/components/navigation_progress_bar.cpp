/*
 * A progress bar view living in a navigation controller's bar: of() finds the bar or adds one,
 * existing() only finds. setProgress stores a clamped fraction, refits the bar to the bottom of
 * its superview, shows it and asks for a redraw; finishProgress marks it full and hides it.
 */
#include "platform/components/navigation_progress_bar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::components {

std::shared_ptr<NavigationProgressBar> NavigationProgressBar::existing(
    ui::NavigationController& navigation) {
    for (const auto& view : navigation.navigationBar()->subviews()) {
        if (auto bar = std::dynamic_pointer_cast<NavigationProgressBar>(view)) {
            return bar;
        }
    }
    return nullptr;
}

std::shared_ptr<NavigationProgressBar> NavigationProgressBar::of(
    ui::NavigationController& navigation) {
    if (auto bar = existing(navigation)) {
        return bar;
    }
    auto bar = std::make_shared<NavigationProgressBar>();
    // Added before fitToBar, which sizes from the superview and does nothing without one.
    navigation.navigationBar()->addSubview(bar);
    bar->fitToBar();
    return bar;
}

NavigationProgressBar::NavigationProgressBar() {
    setUserInteractionEnabled(false);
    setAutoresizingMask(ui::flexibleWidth | ui::flexibleTopMargin);
    setHidden(true);
}

void NavigationProgressBar::fitToBar() {
    if (auto bar = superview()) {
        const auto bounds = bar->bounds();
        // On a 44-point bar the frame starts at y = 41.5 and is 2.5 points tall.
        setFrame(graphics::Rect(0, bounds.height() - kHeight, bounds.width(), kHeight));
    }
}

void NavigationProgressBar::setProgress(double fraction, bool /*animated*/) {
    // std::clamp would pass NaN through, so NaN is mapped to 0 explicitly.
    progress_ = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    finished_ = false;
    // Refitting on each update makes the bar follow navigation bar size changes.
    fitToBar();
    setHidden(false);
    setNeedsDisplay();
}

void NavigationProgressBar::finishProgress() {
    progress_ = 1.0;
    finished_ = true;
    setHidden(true);
}

void NavigationProgressBar::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const auto b = bounds();
    context.setFillColor(primaryColor_);
    // A fraction of 0.25 on a 400-point bar fills 100 points.
    context.fillRect(graphics::Rect(b.minX(), b.minY(), b.width() * progress_, b.height()));
}

void NavigationProgressBar::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("progress", progress_);
    out.set("finished", finished_);
    out.set("primaryColor", primaryColor_);
}

}  // namespace platform::components
