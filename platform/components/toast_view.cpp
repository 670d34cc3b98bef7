/*
 * Builds the two boxes a toast can show: ToastView, a rounded, clipped box with an optional title
 * label above a message label, and ToastActivityView, a box of the style's activity size with a
 * spinning indicator centred in it. Both take colours, fonts and corner radius from a ToastStyle
 * when constructed. ToastView keeps its own copy of the style, so fitInto can size it later
 * against whatever host size it is given. fitInto changes only the box's width and height and
 * keeps its origin, so the box is placed in the host after it has been fitted. Each view adds its
 * position, and ToastView also its duration, to describe, with the position written as "top",
 * "center" or "bottom".
 */
#include "platform/components/toast_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/view_description.hpp"

namespace platform::components {

// The final return covers a value outside the three enumerators, which a cast can produce, and
// reports it as "bottom".
std::string_view toastPositionName(ToastPosition position) {
    switch (position) {
        case ToastPosition::top:
            return "top";
        case ToastPosition::center:
            return "center";
        case ToastPosition::bottom:
            return "bottom";
    }
    return "bottom";
}

namespace {

// Each label has a clear background, so the toast's own background shows through. Text past the
// allowed number of lines is cut off at the tail.
std::shared_ptr<ui::Label> makeLabel(const std::string& text, const graphics::Font& font,
                                     const graphics::Color& color,
                                     graphics::TextAlignment alignment, int lines) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(lines);
    label->setLineBreakMode(graphics::LineBreakMode::byTruncatingTail);
    label->setBackgroundColor(graphics::Color::clear());
    return label;
}

graphics::Size fitted(const ui::Label& label, graphics::Size maximum) {
    // Whole points, so that the text laid out again in that width breaks the same way.
    const graphics::Size fit = label.sizeThatFits(maximum);
    // Rounding up can pass the maximum. For example, a fit of 99.3 in a maximum of 99.5 rounds to
    // 100, and the min brings it back to 99.5.
    return {std::min(std::ceil(fit.width), maximum.width),
            std::min(std::ceil(fit.height), maximum.height)};
}

}  // namespace

ToastView::ToastView(std::string message, std::optional<std::string> title, const ToastStyle& style,
                     double duration, ToastPosition position)
    : style_(style), duration_(duration), position_(position) {
    setBackgroundColor(style.backgroundColor);
    layer().cornerRadius = style.cornerRadius;
    setClipsToBounds(true);
    setIsAccessibilityElement(true);
    // The whole toast reads as one accessibility element. A title "Saved" with the message "3
    // files" reads "Saved, 3 files".
    setAccessibilityLabel(title ? *title + ", " + message : message);
    if (title) {
        titleLabel_ = makeLabel(*title, style.titleFont, style.titleColor, style.titleAlignment,
                                style.titleNumberOfLines);
        addSubview(titleLabel_);
    }
    messageLabel_ = makeLabel(message, style.messageFont, style.messageColor,
                              style.messageAlignment, style.messageNumberOfLines);
    addSubview(messageLabel_);
}

void ToastView::fitInto(graphics::Size hostSize) {
    const double padX = style_.horizontalPadding;
    const double padY = style_.verticalPadding;
    // Worked example with a 400 by 800 host, a share of 0.8 and 10 points of padding: each label
    // may take up to 300 by 620 points.
    const graphics::Size maximum{hostSize.width * style_.maxWidthPercentage - 2 * padX,
                                 hostSize.height * style_.maxHeightPercentage - 2 * padY};
    graphics::Rect titleRect;
    if (titleLabel_) {
        const graphics::Size size = fitted(*titleLabel_, maximum);
        titleRect = graphics::Rect(padX, padY, size.width, size.height);
    }
    const graphics::Size messageSize = fitted(*messageLabel_, maximum);
    // The message sits one vertical padding below the title, or one padding from the top when
    // there is no title.
    const double messageY = titleLabel_ ? titleRect.maxY() + padY : padY;
    const graphics::Rect messageRect(padX, messageY, messageSize.width, messageSize.height);

    // Both labels get the wider of the two widths, so their alignments work in the same column. A
    // title 80 wide and a message 200 wide both become 200, and the box becomes 220 wide.
    const double contentWidth = std::max(titleRect.width(), messageRect.width());
    const double width = contentWidth + 2 * padX;
    // The height is padding, title, padding, message, padding. Without a title it is just padding,
    // message, padding.
    const double height = messageRect.maxY() + padY;
    if (titleLabel_) {
        titleLabel_->setFrame(
            graphics::Rect(padX, titleRect.y(), contentWidth, titleRect.height()));
    }
    messageLabel_->setFrame(
        graphics::Rect(padX, messageRect.y(), contentWidth, messageRect.height()));
    // Only the size changes here. The box keeps whatever origin it already had.
    setFrame(graphics::Rect(frame().x(), frame().y(), width, height));
}

void ToastView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("toastDuration", duration_);
    out.set("toastPosition", toastPositionName(position_));
}

// The activity box is always the style's activitySize, whatever the host. The indicator is sized
// to its own fit and centred in that box.
ToastActivityView::ToastActivityView(const ToastStyle& style, ToastPosition position)
    : View(graphics::Rect(0, 0, style.activitySize.width, style.activitySize.height)),
      position_(position),
      indicator_(std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::whiteLarge)) {
    setBackgroundColor(style.activityBackgroundColor);
    layer().cornerRadius = style.cornerRadius;
    indicator_->setColor(style.activityIndicatorColor);
    indicator_->sizeToFit();
    indicator_->setCenter(bounds().center());
    addSubview(indicator_);
    // The indicator starts spinning as soon as it is built, so it is already moving when the box
    // goes on show.
    indicator_->startAnimating();
}

void ToastActivityView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("toastPosition", toastPositionName(position_));
}

}  // namespace platform::components
