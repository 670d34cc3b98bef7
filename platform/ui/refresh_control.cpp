/*
 * Implements the pull-to-refresh control, which starts hidden in the band just above its
 * superview's content. beginRefreshing and endRefreshing flip the flag, and only on an actual
 * change do they show or hide the control, redraw it and ask the superview to lay out again.
 * userPull is the user's path: it refuses while the control is disabled or already refreshing.
 * Otherwise it begins refreshing before sending value-changed. draw paints an eight-spoke spinner
 * with an optional centred title below it.
 */
#include "platform/ui/refresh_control.hpp"

#include <cmath>
#include <numbers>

#include "platform/graphics/graphics_context.hpp"

namespace platform::ui {

namespace {

constexpr double kSpinnerSide = 20;
constexpr double kSpinnerTop = 8;
constexpr double kTitleHeight = 20;

}  // namespace

// The frame spans y from -kHeight to 0, the 60 points just above the content's origin.
RefreshControl::RefreshControl() : Control(graphics::Rect(0, -kHeight, 320, kHeight)) {
    setHidden(true);
}

void RefreshControl::beginRefreshing() {
    if (!refreshing_) {
        refreshing_ = true;
        refreshingChanged();
    }
}

void RefreshControl::endRefreshing() {
    if (refreshing_) {
        refreshing_ = false;
        refreshingChanged();
    }
}

void RefreshControl::setAttributedTitle(std::optional<graphics::AttributedString> title) {
    title_ = std::move(title);
    setNeedsDisplay();
}

bool RefreshControl::userPull() {
    // False means the pull did nothing, so a second pull while refreshing sends no second
    // value-changed.
    if (!isEnabled() || refreshing_) {
        return false;
    }
    // Refreshing begins before the actions are sent, so targets already see isRefreshing() as
    // true.
    beginRefreshing();
    sendActions(controlEventValueChanged);
    return true;
}

void RefreshControl::refreshingChanged() {
    setHidden(!refreshing_);
    setNeedsDisplay();
    if (auto table = superview()) {
        table->setNeedsLayout();
    }
}

void RefreshControl::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::Rect b = bounds();
    const graphics::Color colour = tintColor();
    const double outer = kSpinnerSide / 2;
    // With a side of 20, outer is 10 and inner is 5, so each spoke runs from 5 to 9 points out.
    const double inner = outer * 0.5;
    const graphics::Point centre{b.midX(), b.minY() + kSpinnerTop + outer};
    context.setLineWidth(2);
    context.setLineCap(graphics::LineCap::round);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        // Alpha rises from 0.25 on spoke 0 to 1.0 on spoke 7; for example, spoke 3 gets 0.25 +
        // 0.75 * 3 / 7, about 0.57.
        context.setStrokeColor(colour.withAlphaComponent(0.25 + 0.75 * i / 7.0));
        context.beginPath();
        context.moveTo({centre.x + inner * std::cos(angle), centre.y + inner * std::sin(angle)});
        context.addLineTo(
            {centre.x + outer * 0.9 * std::cos(angle), centre.y + outer * 0.9 * std::sin(angle)});
        context.strokePath();
    }
    // An empty title draws nothing; text starts at y 8 + 20 + 4 = 32 below the spinner, with
    // 8-point side margins.
    if (title_ && !title_->empty()) {
        graphics::TextLayoutOptions options;
        options.font = graphics::Font::systemFont(13);
        options.color = colour;
        options.alignment = graphics::TextAlignment::center;
        context.drawText(*title_,
                         graphics::Rect(b.minX() + 8, b.minY() + kSpinnerTop + kSpinnerSide + 4,
                                        b.width() - 16, kTitleHeight),
                         options);
    }
}

}  // namespace platform::ui
