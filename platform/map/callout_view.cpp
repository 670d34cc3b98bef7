/*
 * Fills a callout bubble for an annotation view, sizes it to its texts and accessories, and places
 * it. present copies the annotation's title and subtitle into the two labels made by the
 * constructor, passes the view's left and right accessories through replacePart into left_ and
 * right_, and derives width and height from them. It then lays out the labels and accessories
 * inside the bubble, hands its size and the marker frame (moved by the view's callout offset) to
 * placeCallout, and takes the frame that comes back as its own.
 */
#include "platform/map/callout_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/font.hpp"
#include "platform/map/annotation_view.hpp"

namespace platform::map {

namespace {

constexpr double kPadding = 8;
constexpr double kMinTextWidth = 60;
constexpr double kMapMargin = 4;

}  // namespace

CalloutView::CalloutView()
    : title_(std::make_shared<ui::Label>()), subtitle_(std::make_shared<ui::Label>()) {
    setBackgroundColor(graphics::Color::systemBackground());
    layer().cornerRadius = 8;
    layer().borderWidth = 0.5;
    layer().borderColor = graphics::Color::separator();
    title_->setFont(graphics::Font::systemFont(15, graphics::FontWeight::semibold));
    title_->setTextColor(graphics::Color::label());
    subtitle_->setFont(graphics::Font::systemFont(12));
    subtitle_->setTextColor(graphics::Color::secondaryLabel());
    addSubview(title_);
    addSubview(subtitle_);
}

CalloutPlacement CalloutView::present(AnnotationView& view, const graphics::Rect& frameInMap,
                                      const CalloutRoom& room, bool mayPan) {
    const auto& annotation = view.annotation();
    title_->setText(annotation ? annotation->title() : std::nullopt);
    subtitle_->setText(annotation ? annotation->subtitle() : std::nullopt);
    replacePart(left_, view.leftCalloutAccessoryView());
    replacePart(right_, view.rightCalloutAccessoryView());

    const double leftWidth = left_ ? left_->frame().width() + kPadding : 0;
    const double rightWidth = right_ ? right_->frame().width() + kPadding : 0;
    const bool hasSubtitle = subtitle_->text().has_value();
    // The title row runs from y 8 to 28 and the subtitle row from 28 to 44, so 52 leaves 8 points
    // below the subtitle; without a subtitle, 8 + 20 + 8 gives 36.
    const double height = hasSubtitle ? 52 : 36;
    // The texts decide the width; only the map's own width cuts them.
    double textWidth = std::max(kMinTextWidth, title_->naturalTextSize().width);
    if (hasSubtitle) {
        textWidth = std::max(textWidth, subtitle_->naturalTextSize().width);
    }
    // Only the area's width, less its margins, the padding and the accessories, limits the texts.
    // For example, an area 300 wide with no accessories leaves 300 - 8 - 16 = 276, so a title 400
    // wide is cut to 276.
    const double widest =
        room.area.width() - 2 * kMapMargin - 2 * kPadding - leftWidth - rightWidth;
    // The result never falls below kMinTextWidth, even when the area leaves less, so on a very
    // narrow map the bubble can be wider than the area. ceil rounds a fractional width up to a
    // whole point.
    textWidth = std::ceil(std::min(textWidth, std::max(kMinTextWidth, widest)));
    const double width = kPadding * 2 + leftWidth + textWidth + rightWidth;
    title_->setFrame({kPadding + leftWidth, 8.0, textWidth, 20});
    subtitle_->setFrame({kPadding + leftWidth, 28, textWidth, 16});
    subtitle_->setHidden(!hasSubtitle);
    auto centreVertically = [&](const std::shared_ptr<ui::View>& part, double x) {
        if (part) {
            const graphics::Rect f = part->frame();
            part->setFrame({x, (height - f.height()) / 2, f.width(), f.height()});
        }
    };
    centreVertically(left_, kPadding);
    // The right accessory starts its own width plus kPadding in from the bubble's right edge. The
    // ternary only avoids dereferencing a null right_, since centreVertically ignores a null part
    // anyway.
    centreVertically(right_, width - kPadding - (right_ ? right_->frame().width() : 0));

    const graphics::Point offset = view.calloutOffset();
    // The returned pan goes back to the caller unchanged. The bubble's frame is where it will
    // stand once the content has moved by that pan.
    const CalloutPlacement placement =
        placeCallout({width, height}, frameInMap.offsetBy(offset.x, offset.y), room, mayPan);
    setFrame(placement.frame);
    return placement;
}

}  // namespace platform::map
