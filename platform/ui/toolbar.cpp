#include "platform/ui/toolbar.hpp"

#include "platform/ui/bar_drawing.hpp"

namespace platform::ui {

Toolbar::Proxy& Toolbar::appearance() {
    static Proxy proxy;
    return proxy;
}

void Toolbar::resetAppearance() {
    appearance() = Proxy{};
}

Toolbar::Toolbar() : View(graphics::Rect(0, 0, 0, kHeight)) {
    const Proxy& p = appearance();
    barTintColor_ = p.barTintColor;
    if (p.tintColor) {
        setTintColor(p.tintColor);
    }
    translucent_ = p.translucent.value_or(true);
    standard_ = p.standardAppearance;
    scrollEdge_ = p.scrollEdgeAppearance;
    setAutoresizingMask(flexibleWidth | flexibleTopMargin);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    items_ = std::move(items);
    setNeedsDisplay();
}

void Toolbar::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const ToolbarAppearance look = standard_.value_or(ToolbarAppearance{});
    bar_drawing::drawBackground(context, bounds(), look, barTintColor_, false);
    bar_drawing::drawItems(context, items_, bounds().x() + 8, bounds(), tintColor(),
                           look.buttonTitleTextAttributes, false);
}

void Toolbar::describe(ViewDescription& out) const {
    View::describe(out);
    if (barTintColor_) {
        out.set("barTintColor", *barTintColor_);
    }
    out.set("items", bar_drawing::itemTexts(items_));
}

}  // namespace platform::ui
