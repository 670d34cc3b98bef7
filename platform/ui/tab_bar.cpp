/*
 * Draws and hit-tests a bottom bar that splits its width evenly among its items. Each bar copies
 * its defaults from a shared static proxy when it is made, so later proxy changes reach only bars
 * made afterwards. A touch is mapped to an item index, and the tap handler runs only when the
 * finger lifts over the item it pressed. Drawing takes colours from the standard appearance's
 * stacked layout, then falls back to the bar's unselected tint or tint colour, then to system
 * colours.
 */
#include "platform/ui/tab_bar.hpp"

#include <algorithm>

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/bar_drawing.hpp"

namespace platform::ui {

TabBar::Proxy& TabBar::appearance() {
    static Proxy proxy;
    return proxy;
}

void TabBar::resetAppearance() {
    // Bars already made keep the values they copied.
    appearance() = Proxy{};
}

TabBar::TabBar() : View(graphics::Rect(0, 0, 0, kHeight)) {
    const Proxy& p = appearance();
    barTintColor_ = p.barTintColor;
    if (p.tintColor) {
        setTintColor(p.tintColor);
    }
    unselectedTint_ = p.unselectedItemTintColor;
    // Translucent unless the proxy says otherwise.
    translucent_ = p.translucent.value_or(true);
    standard_ = p.standardAppearance;
    scrollEdge_ = p.scrollEdgeAppearance;
    // Stretches with its superview's width while keeping its place at the bottom.
    setAutoresizingMask(flexibleWidth | flexibleTopMargin);
}

std::optional<std::size_t> TabBar::itemIndexAt(graphics::Point point) const {
    if (items_.empty() || !pointInside(point)) {
        return std::nullopt;
    }
    // For a bar 300 wide with 3 items, each is 100 wide; x = 250 gives 2.5, which truncates to
    // index 2. The max() keeps a point left of the origin at 0, and the min() turns a point on the
    // right edge (index 3) into the last item.
    const double width = bounds().width() / static_cast<double>(items_.size());
    return std::min(items_.size() - 1,
                    static_cast<std::size_t>(std::max(0.0, (point.x - bounds().x()) / width)));
}

bool TabBar::touchBegan(const Touch& touch) {
    touchedItem_ = itemIndexAt(convertFromWindow(touch.location));
    // A miss returns false, so the bar does not take the touch.
    return touchedItem_.has_value();
}

void TabBar::touchEnded(const Touch& touch) {
    const auto touched = touchedItem_;
    touchedItem_.reset();
    // The index is checked again at the lift: sliding onto another item, or off the bar, selects
    // nothing.
    if (touched && itemIndexAt(convertFromWindow(touch.location)) == touched && tapHandler_) {
        tapHandler_(*touched);
    }
}

std::optional<graphics::Rect> TabBar::itemRect(std::size_t index) const {
    if (index >= items_.size()) {
        return std::nullopt;
    }
    const double width = bounds().width() / static_cast<double>(items_.size());
    return graphics::Rect(bounds().x() + width * static_cast<double>(index), bounds().y(), width,
                          bounds().height());
}

std::optional<graphics::Rect> TabBar::rectNamed(const std::string& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The first item whose title or accessibility label matches wins; null items are skipped.
        if (items_[i] && (items_[i]->title == name || items_[i]->accessibilityLabel == name)) {
            return itemRect(i);
        }
    }
    // Names that match no item fall back to the view's own lookup.
    return View::rectNamed(name);
}

void TabBar::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    // Without a standard appearance, a default-built one supplies the background and the item
    // colours.
    const TabBarAppearance look = standard_.value_or(TabBarAppearance{});
    bar_drawing::drawBackground(context, bounds(), look, barTintColor_, false);
    if (items_.empty()) {
        return;
    }
    const double width = bounds().width() / static_cast<double>(items_.size());
    const auto selected = selectedItem();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        // Selection is by pointer identity with the shared item, not by index.
        const bool isSelected = item == selected;
        const auto& layout = look.stackedLayoutAppearance;
        // Selected: the layout's selected colour, else the tint. Unselected: the layout's normal
        // colour, else the bar's unselected tint, else system gray.
        graphics::Color color = isSelected
                                    ? layout.selectedIconColor.value_or(tintColor())
                                    : layout.normalIconColor.value_or(
                                          unselectedTint_.value_or(graphics::Color::systemGray()));
        const graphics::Rect cell(width * static_cast<double>(i), 0, width, bounds().height());
        const std::optional<graphics::Image>& icon =
            isSelected && item->selectedImage ? item->selectedImage : item->image;
        if (icon) {
            const graphics::Size s = icon->size();
            const graphics::Rect iconRect(cell.midX() - s.width / 2, 4, s.width, s.height);
            // Images marked alwaysOriginal keep their own colours; all others are drawn in the
            // state colour.
            if (icon->renderingMode() == graphics::ImageRenderingMode::alwaysOriginal) {
                context.drawImage(*icon, iconRect);
            } else {
                context.drawImageTinted(*icon, iconRect, color);
            }
        }
        if (item->title) {
            graphics::TextLayoutOptions o;
            const graphics::TextAttributes& attrs =
                isSelected ? layout.selectedTitleTextAttributes : layout.normalTitleTextAttributes;
            o.font =
                attrs.font.value_or(graphics::Font::systemFont(10, graphics::FontWeight::medium));
            o.color = attrs.foregroundColor.value_or(color);
            o.alignment = graphics::TextAlignment::center;
            // The title sits in a fixed 14-point band at y 33, under the icon, which starts at y
            // 4.
            context.drawText(graphics::AttributedString(*item->title),
                             graphics::Rect(cell.x(), 33, cell.width(), 14), o, true);
        }
        if (item->badgeValue) {
            // An 18-point circle up and right of the cell's centre; its colour is the item's badge
            // colour, else the layout's, else system red.
            const graphics::Rect badge(cell.midX() + 6, 2, 18, 18);
            context.setFillColor(item->badgeColor.value_or(
                layout.badgeBackgroundColor.value_or(graphics::Color::systemRed())));
            context.fillEllipse(badge);
            graphics::TextLayoutOptions o;
            o.font = graphics::Font::systemFont(12, graphics::FontWeight::semibold);
            o.color = graphics::Color::white();
            o.alignment = graphics::TextAlignment::center;
            context.drawText(graphics::AttributedString(*item->badgeValue), badge, o, true);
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
        // An item without a title is described with an empty title.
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
