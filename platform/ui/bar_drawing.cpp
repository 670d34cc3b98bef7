#include "platform/ui/bar_drawing.hpp"

#include "platform/ui/text_layout.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui::bar_drawing {

void drawBackground(GraphicsContext& context, const Rect& bounds, const BarAppearance& appearance,
                    const std::optional<Color>& fallback, bool shadowAtBottom) {
    std::optional<Color> fill = appearance.backgroundColor;
    if (!fill) {
        fill = fallback;
    }
    if (!fill && appearance.background != BarBackground::transparent) {
        fill = Color::secondarySystemBackground();
    }
    if (fill) {
        context.setFillColor(*fill);
        context.fillRect(bounds);
    }
    if (appearance.backgroundImage) {
        context.drawImage(*appearance.backgroundImage, bounds);
    }
    const Color shadow = appearance.shadowColor.value_or(Color::separator());
    context.setFillColor(shadow);
    const double y = shadowAtBottom ? bounds.maxY() - 0.5 : bounds.minY();
    context.fillRect(Rect(bounds.x(), y, bounds.width(), 0.5));
}

double drawItems(GraphicsContext& context, const std::vector<std::shared_ptr<BarButtonItem>>& items,
                 double x, const Rect& bounds, const Color& tint, const TextAttributes& attributes,
                 bool fromRight) {
    constexpr double kSpacing = 8;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        const Color color = item->tintColor().value_or(attributes.foregroundColor.value_or(tint));
        double width = item->width() > 0 ? item->width() : 0;
        if (item->customView()) {
            width = std::max(width, item->customView()->bounds().width());
        } else if (item->image()) {
            width = std::max(width, item->image()->size().width);
        } else {
            TextLayoutOptions o;
            o.font = attributes.font.value_or(Font::systemFont(17));
            o.color = color;
            width = std::max(width,
                             TextLayout::measure(AttributedString(item->displayText()), o).width);
        }
        const double left = fromRight ? x - width : x;
        const Rect frame(left, bounds.y(), width, bounds.height());
        if (item->image() && !item->customView()) {
            const Size s = item->image()->size();
            context.drawImage(*item->image(),
                              Rect(left, bounds.midY() - s.height / 2, s.width, s.height));
        } else if (!item->customView()) {
            TextLayoutOptions o;
            o.font = attributes.font.value_or(Font::systemFont(17));
            o.color = item->isEnabled() ? color : color.withAlphaComponent(0.35);
            context.drawText(AttributedString(item->displayText()), frame, o, true);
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
