#include "platform/ui/bar_drawing.hpp"

#include <algorithm>

#include "platform/graphics/text_layout.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui::bar_drawing {

void drawBackground(graphics::GraphicsContext& context, const graphics::Rect& bounds,
                    const BarAppearance& appearance, const std::optional<graphics::Color>& fallback,
                    bool shadowAtBottom) {
    std::optional<graphics::Color> fill = appearance.backgroundColor;
    if (!fill) {
        fill = fallback;
    }
    if (!fill && appearance.background != BarBackground::transparent) {
        fill = graphics::Color::secondarySystemBackground();
    }
    if (fill) {
        context.setFillColor(*fill);
        context.fillRect(bounds);
    }
    if (appearance.backgroundImage) {
        context.drawImage(*appearance.backgroundImage, bounds);
    }
    const graphics::Color shadow = appearance.shadowColor.value_or(graphics::Color::separator());
    context.setFillColor(shadow);
    const double y = shadowAtBottom ? bounds.maxY() - 0.5 : bounds.minY();
    context.fillRect(graphics::Rect(bounds.x(), y, bounds.width(), 0.5));
}

double drawItems(graphics::GraphicsContext& context,
                 const std::vector<std::shared_ptr<BarButtonItem>>& items, double x,
                 const graphics::Rect& bounds, const graphics::Color& tint,
                 const graphics::TextAttributes& attributes, bool fromRight) {
    constexpr double kSpacing = 8;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        const graphics::Color color =
            item->tintColor().value_or(attributes.foregroundColor.value_or(tint));
        double width = item->width() > 0 ? item->width() : 0;
        if (item->customView()) {
            width = std::max(width, item->customView()->bounds().width());
        } else if (item->image()) {
            width = std::max(width, item->image()->size().width);
        } else {
            graphics::TextLayoutOptions o;
            o.font = attributes.font.value_or(graphics::Font::systemFont(17));
            o.color = color;
            width = std::max(width, graphics::TextLayout::measure(
                                        graphics::AttributedString(item->displayText()), o)
                                        .width);
        }
        const double left = fromRight ? x - width : x;
        const graphics::Rect frame(left, bounds.y(), width, bounds.height());
        if (const auto& custom = item->customView(); custom && custom->bounds().height() > 0) {
            const double height = std::min(custom->bounds().height(), bounds.height());
            context.saveGState();
            context.translate(left, bounds.midY() - height / 2);
            Renderer::drawDetached(context, *custom);
            context.restoreGState();
        } else if (item->image() && !item->customView()) {
            const graphics::Size s = item->image()->size();
            const graphics::Rect rect(left, bounds.midY() - s.height / 2, s.width, s.height);
            // A bar item's picture is a template in the item's colour unless it asks otherwise.
            if (item->image()->renderingMode() == graphics::ImageRenderingMode::alwaysOriginal) {
                context.drawImage(*item->image(), rect);
            } else {
                context.drawImageTinted(*item->image(), rect,
                                        item->isEnabled() ? color : color.withAlphaComponent(0.35));
            }
        } else if (!item->customView()) {
            graphics::TextLayoutOptions o;
            o.font = attributes.font.value_or(graphics::Font::systemFont(17));
            o.color = item->isEnabled() ? color : color.withAlphaComponent(0.35);
            context.drawText(graphics::AttributedString(item->displayText()), frame, o, true);
        }
        x = fromRight ? left - kSpacing : left + width + kSpacing;
    }
    return x;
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

}  // namespace platform::ui::bar_drawing
