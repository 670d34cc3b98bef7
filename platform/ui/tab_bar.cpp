#include "platform/ui/tab_bar.hpp"

#include "platform/ui/bar_drawing.hpp"
#include "platform/ui/graphics_context.hpp"

namespace platform::ui {

TabBar::Proxy& TabBar::appearance() {
    static Proxy proxy;
    return proxy;
}

void TabBar::resetAppearance() {
    appearance() = Proxy{};
}

TabBar::TabBar() : View(Rect(0, 0, 0, kHeight)) {
    const Proxy& p = appearance();
    barTintColor_ = p.barTintColor;
    if (p.tintColor) {
        setTintColor(p.tintColor);
    }
    unselectedTint_ = p.unselectedItemTintColor;
    translucent_ = p.translucent.value_or(true);
    standard_ = p.standardAppearance;
    scrollEdge_ = p.scrollEdgeAppearance;
    setAutoresizingMask(flexibleWidth | flexibleTopMargin);
}

void TabBar::draw(GraphicsContext& context, const Rect&) {
    const TabBarAppearance look = standard_.value_or(TabBarAppearance{});
    bar_drawing::drawBackground(context, bounds(), look, barTintColor_, false);
    if (items_.empty()) {
        return;
    }
    const double width = bounds().width() / static_cast<double>(items_.size());
    const auto selected = selectedItem();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        const bool isSelected = item == selected;
        const auto& layout = look.stackedLayoutAppearance;
        Color color =
            isSelected
                ? layout.selectedIconColor.value_or(tintColor())
                : layout.normalIconColor.value_or(unselectedTint_.value_or(Color::systemGray()));
        const Rect cell(width * static_cast<double>(i), 0, width, bounds().height());
        const std::optional<Image>& icon =
            isSelected && item->selectedImage ? item->selectedImage : item->image;
        if (icon) {
            const Size s = icon->size();
            const Rect iconRect(cell.midX() - s.width / 2, 4, s.width, s.height);
            if (icon->renderingMode() == ImageRenderingMode::alwaysOriginal) {
                context.drawImage(*icon, iconRect);
            } else {
                context.drawImageTinted(*icon, iconRect, color);
            }
        }
        if (item->title) {
            TextLayoutOptions o;
            const TextAttributes& attrs =
                isSelected ? layout.selectedTitleTextAttributes : layout.normalTitleTextAttributes;
            o.font = attrs.font.value_or(Font::systemFont(10, FontWeight::medium));
            o.color = attrs.foregroundColor.value_or(color);
            o.alignment = TextAlignment::center;
            context.drawText(AttributedString(*item->title), Rect(cell.x(), 33, cell.width(), 14),
                             o, true);
        }
        if (item->badgeValue) {
            const Rect badge(cell.midX() + 6, 2, 18, 18);
            context.setFillColor(item->badgeColor.value_or(
                layout.badgeBackgroundColor.value_or(Color::systemRed())));
            context.fillEllipse(badge);
            TextLayoutOptions o;
            o.font = Font::systemFont(12, FontWeight::semibold);
            o.color = Color::white();
            o.alignment = TextAlignment::center;
            context.drawText(AttributedString(*item->badgeValue), badge, o, true);
        }
    }
}

void TabBar::describe(ViewDescription& out) const {
    View::describe(out);
    if (barTintColor_) {
        out.set("barTintColor", *barTintColor_);
    }
    for (const auto& item : items_) {
        ViewDescription entry;
        entry.set("title", item->title.value_or(""));
        entry.set("tag", item->tag);
        if (item->badgeValue) {
            entry.set("badge", *item->badgeValue);
        }
        if (item->image && item->image->name()) {
            entry.set("image", *item->image->name());
        }
        entry.set("selected", item == selectedItem());
        out.append("items", std::move(entry));
    }
}

}  // namespace platform::ui
