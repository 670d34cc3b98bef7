/*
 * Builds the rounded box that shows one notification's title and body, and lays it out at the top
 * of a window. The constructor makes the labels and the styling once. placeIn is then called with
 * the window's bounds and safe area to measure the labels and size the box around them.
 */
#include "platform/notify/notification_banner.hpp"

#include <algorithm>
#include <cmath>

namespace platform::notify {

namespace {

constexpr double kMargin = 8;
constexpr double kPadding = 14;
constexpr double kLineGap = 2;
/// On a wide window (a tablet) the box keeps a phone's width, centred.
constexpr double kMaximumWidth = 420;
// The body wraps to at most this many lines and is cut at the tail.
constexpr int kBodyLines = 4;

std::shared_ptr<ui::Label> bannerLabel(const std::string& text, const graphics::Font& font,
                                       int lines) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(graphics::Color::label());
    label->setNumberOfLines(lines);
    label->setLineBreakMode(graphics::LineBreakMode::byTruncatingTail);
    label->setBackgroundColor(graphics::Color::clear());
    return label;
}

}  // namespace

NotificationBanner::NotificationBanner(Notification notification)
    : notification_(std::move(notification)) {
    const auto& content = notification_.request.content;
    setBackgroundColor(graphics::Color::dynamic({0.97, 0.97, 0.98, 1}, {0.17, 0.17, 0.18, 1}));
    layer().cornerRadius = 16;
    layer().borderWidth = 0.5;
    layer().borderColor = graphics::Color::white(0.75);
    layer().shadowColor = graphics::Color::black();
    layer().shadowOpacity = 0.25;
    layer().shadowOffset = {0, 2};
    layer().shadowRadius = 8;
    titleLabel_ = bannerLabel(content.title, graphics::Font::boldSystemFont(15), 1);
    bodyLabel_ = bannerLabel(content.body, graphics::Font::systemFont(15), kBodyLines);
    // A hidden title is skipped by placeIn, which then starts the body at the top padding.
    titleLabel_->setHidden(content.title.empty());
    addSubview(titleLabel_);
    addSubview(bodyLabel_);
    setIsAccessibilityElement(true);
    // Read as one element: the title, when there is one, comes first and is joined to the body by
    // a comma.
    setAccessibilityLabel(content.title.empty() ? content.body
                                                : content.title + ", " + content.body);
}

void NotificationBanner::placeIn(const graphics::Rect& bounds,
                                 const graphics::EdgeInsets& safeArea) {
    // The window width less both margins, capped: a 375-wide window gives 359, and a 1024-wide one
    // gives 420.
    const double width = std::min(bounds.width() - 2 * kMargin, kMaximumWidth);
    const double textWidth = std::max(0.0, width - 2 * kPadding);
    // The height of 1000 only bounds the measurement; the line counts limit the labels.
    const graphics::Size limit{textWidth, 1000};
    double y = kPadding;
    if (!titleLabel_->isHidden()) {
        const double height = std::ceil(titleLabel_->sizeThatFits(limit).height);
        titleLabel_->setFrame(graphics::Rect(kPadding, y, textWidth, height));
        y += height + kLineGap;
    }
    const double bodyHeight = std::ceil(bodyLabel_->sizeThatFits(limit).height);
    bodyLabel_->setFrame(graphics::Rect(kPadding, y, textWidth, bodyHeight));
    // y ends as the box height: top padding, the title and gap when shown, the body, and the
    // bottom padding.
    y += bodyHeight + kPadding;
    // Centred horizontally, and placed below the safe area's top inset plus the margin.
    setFrame(graphics::Rect(bounds.midX() - width / 2, bounds.minY() + safeArea.top + kMargin,
                            width, y));
    // Centred it stays clear of a turned phone's sensor housing.
    setAutoresizingMask(platform::ui::flexibleLeftMargin | platform::ui::flexibleRightMargin);
}

}  // namespace platform::notify
