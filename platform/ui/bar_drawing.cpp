/*
 * Lays out, draws and describes the items and background shared by the bars. layoutItems gives
 * each item a frame from a start x, and drawItems, itemAt, frameNamed and placeCustomViews all
 * work from those frames. They therefore agree only when given the same items, bounds and
 * attributes. Custom views become subviews of the bar rather than being drawn here. The background
 * helpers choose a fill, draw a half-point shadow line and report the window area an opaque bar
 * hides.
 */
#include "platform/ui/bar_drawing.hpp"

#include <algorithm>

#include "platform/graphics/text_layout.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui::bar_drawing {

std::optional<graphics::Color> backgroundFill(const BarAppearance& appearance,
                                              const std::optional<graphics::Color>& fallback) {
    std::optional<graphics::Color> fill = appearance.backgroundColor;
    if (!fill) {
        fill = fallback;
    }
    // A transparent bar with no colour and no fallback gets no fill.
    // configureWithTransparentBackground sets the colour to clear, so it is filled with clear.
    if (!fill && appearance.background != BarBackground::transparent) {
        fill = graphics::Color::secondarySystemBackground();
    }
    return fill;
}

void drawBackground(graphics::GraphicsContext& context, const graphics::Rect& bounds,
                    const BarAppearance& appearance, const std::optional<graphics::Color>& fallback,
                    bool shadowAtBottom) {
    const std::optional<graphics::Color> fill = backgroundFill(appearance, fallback);
    if (fill) {
        context.setFillColor(*fill);
        context.fillRect(bounds);
    }
    // The image is drawn over the fill, so a translucent image shows the fill through it.
    if (appearance.backgroundImage) {
        context.drawImage(*appearance.backgroundImage, bounds);
    }
    const graphics::Color shadow = appearance.shadowColor.value_or(graphics::Color::separator());
    context.setFillColor(shadow);
    // The line is half a point thick, inside the bounds: for bounds y 0, height 44 it sits at y
    // 43.5 at the bottom, or at y 0 at the top.
    const double y = shadowAtBottom ? bounds.maxY() - 0.5 : bounds.minY();
    context.fillRect(graphics::Rect(bounds.x(), y, bounds.width(), 0.5));
}

graphics::Rect backgroundReachingHolderTop(const View& bar) {
    // A bar above its holder's top (negative minY) is not extended. Example: frame minY 20 and
    // bounds 0,0,320,44 give 0,-20,320,64.
    const double above = std::max(0.0, bar.frame().minY());
    graphics::Rect background = bar.bounds();
    background.origin.y -= above;
    background.size.height += above;
    return background;
}

void describeOpaqueArea(const View& bar, const graphics::Rect& area,
                        const std::optional<graphics::Color>& fill, ViewDescription& out) {
    // Nearly opaque fill and bar alpha count as opaque. A bar outside any window reports nothing,
    // because there is no window rectangle to give.
    if (fill && fill->resolved().alpha >= 0.99 && bar.alpha() >= 0.99 && bar.window() != nullptr) {
        out.set("opaqueFrame", bar.convert(area, nullptr));
    }
}

namespace {

constexpr double kSpacing = 8;

graphics::TextLayoutOptions titleOptions(const graphics::TextAttributes& attributes,
                                         const graphics::Color& color) {
    graphics::TextLayoutOptions o;
    // Titles with no font of their own are measured and drawn in the 17-point system font.
    o.font = attributes.font.value_or(graphics::Font::systemFont(17));
    o.color = color;
    return o;
}

/// A custom view's width in the bar: its own, or what its content needs when that is more,
/// so that a control made too narrow in code still shows its content apart.
double customViewWidth(const View& custom) {
    return std::max(custom.bounds().width(), custom.intrinsicContentSize().width);
}

double itemWidth(const BarButtonItem& item, const graphics::TextAttributes& attributes) {
    // A set width is a minimum. The custom view, image or title can make the item wider, in that
    // order of precedence. Example: width 30 and a 24-wide image give 30.
    double width = item.width() > 0 ? item.width() : 0;
    if (item.customView()) {
        return std::max(width, customViewWidth(*item.customView()));
    }
    if (item.image()) {
        return std::max(width, item.image()->size().width);
    }
    const auto o = titleOptions(attributes, graphics::Color::label());
    return std::max(
        width,
        graphics::TextLayout::measure(graphics::AttributedString(item.displayText()), o).width);
}

}  // namespace

ItemRow layoutItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, double x,
                    const graphics::Rect& bounds, const graphics::TextAttributes& attributes,
                    bool fromRight) {
    ItemRow row;
    for (const auto& item : items) {
        // Null items are skipped and take no spacing.
        if (!item) {
            continue;
        }
        const double width = itemWidth(*item, attributes);
        const double left = fromRight ? x - width : x;
        row.frames.push_back({item, graphics::Rect(left, bounds.y(), width, bounds.height())});
        // From the right, x 320 with widths 40 and 50 gives lefts 280 and 222 and an end of 214.
        // The end includes one trailing 8-point gap.
        x = fromRight ? left - kSpacing : left + width + kSpacing;
    }
    row.end = x;
    return row;
}

graphics::Rect customViewFrame(const View& custom, const graphics::Rect& itemFrame) {
    const graphics::Size size = custom.bounds().size;
    // The vertical centring uses the height capped at the item's. Example: an item frame of height
    // 44 at y 0 and a custom view 30 tall give y 7.
    const double height = std::min(size.height, itemFrame.height());
    return {itemFrame.x(), itemFrame.midY() - height / 2, customViewWidth(custom), size.height};
}

std::vector<std::shared_ptr<View>> placeCustomViews(
    View& bar, const std::vector<ItemFrame>& frames,
    const std::vector<std::shared_ptr<View>>& previous) {
    std::vector<std::shared_ptr<View>> placed;
    for (const auto& [item, frame] : frames) {
        const auto& custom = item->customView();
        if (!custom) {
            continue;
        }
        // A view already in this bar is not added again, which keeps its place among the bar's
        // subviews.
        if (custom->superview().get() != &bar) {
            bar.addSubview(custom);
        }
        custom->setFrame(customViewFrame(*custom, frame));
        placed.push_back(custom);
    }
    for (const auto& old : previous) {
        // Views moved into another bar since then are left alone. Pass this call's result as
        // `previous` next time.
        if (old && old->superview().get() == &bar &&
            std::find(placed.begin(), placed.end(), old) == placed.end()) {
            old->removeFromSuperview();
        }
    }
    return placed;
}

std::shared_ptr<BarButtonItem> itemAt(const std::vector<ItemFrame>& frames, graphics::Point point) {
    // The first frame in row order that holds the point wins.
    for (const auto& [item, frame] : frames) {
        if (frame.contains(point)) {
            return item;
        }
    }
    return nullptr;
}

double drawItems(graphics::GraphicsContext& context,
                 const std::vector<std::shared_ptr<BarButtonItem>>& items, double x,
                 const graphics::Rect& bounds, const graphics::Color& tint,
                 const graphics::TextAttributes& attributes, bool fromRight) {
    const ItemRow row = layoutItems(items, x, bounds, attributes, fromRight);
    for (const auto& [item, frame] : row.frames) {
        if (item->customView()) {
            continue;
        }
        // Colour precedence: the item's tint, then the attributes' foreground, then the bar's
        // tint. Disabled items are drawn at 0.35 alpha.
        const graphics::Color color =
            item->tintColor().value_or(attributes.foregroundColor.value_or(tint));
        if (item->image()) {
            const graphics::Size s = item->image()->size();
            // Images keep their own size and are centred on the bar's height, not the item
            // frame's.
            const graphics::Rect rect(frame.x(), bounds.midY() - s.height / 2, s.width, s.height);
            // A bar item's picture is a template in the item's colour unless it asks otherwise.
            if (item->image()->renderingMode() == graphics::ImageRenderingMode::alwaysOriginal) {
                context.drawImage(*item->image(), rect);
            } else {
                context.drawImageTinted(*item->image(), rect,
                                        item->isEnabled() ? color : color.withAlphaComponent(0.35));
            }
            continue;
        }
        const auto o =
            titleOptions(attributes, item->isEnabled() ? color : color.withAlphaComponent(0.35));
        context.drawText(graphics::AttributedString(item->displayText()), frame, o, true);
    }
    return row.end;
}

std::vector<std::string> itemTexts(const std::vector<std::shared_ptr<BarButtonItem>>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        if (item->customView()) {
            texts.push_back("custom:" + item->customView()->className());
        } else if (item->image() && !item->title()) {
            texts.push_back("image:" + item->image()->name().value_or(""));
        } else {
            texts.push_back(item->displayText());
        }
    }
    return texts;
}

std::optional<graphics::Rect> frameNamed(const std::vector<ItemFrame>& frames,
                                         const std::string& name) {
    for (const auto& entry : frames) {
        // A system item (Done, Cancel, ...) is known by the name it shows.
        if (entry.item && ((!name.empty() && entry.item->displayText() == name) ||
                           entry.item->accessibilityLabel() == name)) {
            return entry.frame;
        }
        // A custom view is found where the bar places it, also before the bar has placed it
        // since its items changed (nothing has drawn or touched the bar since).
        if (const auto& custom = entry.item ? entry.item->customView() : nullptr) {
            // The part's rectangle is in the custom view's bounds coordinates, so it is shifted by
            // the placed origin less the bounds origin. Example: placed at 200,7, part at 4,2 and
            // bounds origin 0,0 give 204,9.
            if (const auto part = custom->rectNamed(name)) {
                const auto placed = customViewFrame(*custom, entry.frame);
                return graphics::Rect(placed.x() + part->x() - custom->bounds().x(),
                                      placed.y() + part->y() - custom->bounds().y(), part->width(),
                                      part->height());
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform::ui::bar_drawing
