/*
 * Shows a short text notice as a dark rounded button near the bottom of the application window,
 * sized to its wrapped text. One process-wide weak pointer tracks the notice on screen. Each show
 * removes the previous notice first, and the tap action and the delayed dismissal each remove a
 * notice only while it is still the tracked one, so an old timer never takes down a newer notice.
 * The text is recorded as a side effect even when there is no window.
 */
#include "platform/ui/status_notice.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/main_queue.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

constexpr double kSide = 16;
constexpr double kPadding = 12;
constexpr double kBottom = 40;
constexpr double kMaxWidth = 520;

// Weak, so this record never keeps a removed notice alive; lock() gives null once the notice is
// gone.
std::weak_ptr<View>& onShow() {
    static std::weak_ptr<View> notice;
    return notice;
}

void removeShown() {
    if (auto shown = onShow().lock()) {
        shown->removeFromSuperview();
    }
    onShow().reset();
}

}  // namespace

void StatusNotice::show(const std::string& text) {
    SideEffects::shared().record("notice", text);
    const auto window = Application::shared().window();
    if (!window) {
        return;
    }
    removeShown();
    // The whole notice is a button, so a tap (or `tap` by its text) puts it away.
    auto notice = std::make_shared<Button>(ButtonType::custom);
    notice->setBackgroundColor(graphics::Color(0.1, 0.1, 0.1, 0.9));
    notice->layer().cornerRadius = 10;
    notice->setAccessibilityLabel(text);
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(graphics::Font::systemFont(14));
    label->setTextColor(graphics::Color::white());
    label->setNumberOfLines(0);
    label->setLineBreakMode(graphics::LineBreakMode::byWordWrapping);
    notice->addSubview(label);

    const auto area = window->bounds();
    // For a window 375 wide the width is min(520, 375 - 32) = 343, and the text gets 343 - 24 =
    // 319; a window narrower than 32 gives 0, not a negative width.
    const double width = std::min(kMaxWidth, std::max(0.0, area.width() - 2 * kSide));
    const double textWidth = std::max(0.0, width - 2 * kPadding);
    // Rounded up so a fractional text height does not cut off the last wrapped line.
    const double textHeight = std::ceil(label->sizeThatFits({textWidth, area.height()}).height);
    label->setFrame(graphics::Rect(kPadding, kPadding, textWidth, textHeight));
    const double height = textHeight + 2 * kPadding;
    notice->setFrame(
        graphics::Rect(area.midX() - width / 2, area.maxY() - kBottom - height, width, height));
    std::weak_ptr<View> weak = notice;
    notice->addAction(
        [weak](Control&) {
            // Compared by identity, so only the notice still on show is removed.
            if (onShow().lock() == weak.lock()) {
                removeShown();
            }
        },
        controlEventTouchUpInside);
    window->addSubview(notice);
    onShow() = notice;
    // The timer holds only a weak pointer; if the notice is already gone or replaced, it does
    // nothing.
    core::MainQueue::shared().asyncAfter(kDuration, [weak] {
        if (auto shown = weak.lock(); shown && onShow().lock() == shown) {
            removeShown();
        }
    });
}

}  // namespace platform::ui
