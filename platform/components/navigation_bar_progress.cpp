/*
 * A progress line view and a helper that finds or installs one in a navigation controller's bar.
 * setProgress clamps the per cent and shows the line, finish marks it full and hides it, and draw
 * fills a width proportional to progress.
 */
#include "platform/components/navigation_bar_progress.hpp"

#include <algorithm>

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::components {

namespace {
constexpr double kLineHeight = 2.0;
}

NavigationBarProgressView::NavigationBarProgressView() {
    // Starts hidden and lets touches pass through to the bar.
    setUserInteractionEnabled(false);
    setHidden(true);
}

void NavigationBarProgressView::setProgress(double percent, const graphics::Color& tint) {
    progress_ = std::clamp(percent, 0.0, 100.0);
    tint_ = tint;
    finished_ = false;
    setHidden(false);
}

void NavigationBarProgressView::finish() {
    progress_ = 100.0;
    finished_ = true;
    setHidden(true);
}

void NavigationBarProgressView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    context.saveGState();
    context.setFillColor(tint_);
    context.beginPath();
    // At 50 per cent on a 320-point bar the filled rect is 160 points wide.
    context.addRect({0, 0, bounds().width() * progress_ / 100.0, bounds().height()});
    context.fillPath();
    context.restoreGState();
}

void NavigationBarProgressView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("progress", progress_);
    out.set("finished", finished_);
}

std::shared_ptr<NavigationBarProgressView> navigationBarProgress(ui::NavigationController& nc) {
    auto bar = nc.navigationBar();
    // The first existing line is reused, so repeated calls never stack lines.
    for (const auto& subview : bar->subviews()) {
        if (auto line = std::dynamic_pointer_cast<NavigationBarProgressView>(subview)) {
            return line;
        }
    }
    auto line = std::make_shared<NavigationBarProgressView>();
    const auto frame = bar->bounds();
    // Two points tall at the bottom edge; the flexible width and top margin keep it there as the
    // bar resizes.
    line->setFrame({0, frame.height() - kLineHeight, frame.width(), kLineHeight});
    line->setAutoresizingMask(ui::flexibleWidth | ui::flexibleTopMargin);
    bar->addSubview(line);
    return line;
}

}  // namespace platform::components
