/*
 * Lays out, draws, hit-tests and describes a bar of button items, taking its first look from a
 * process-wide appearance proxy when it is built. Every query about where items stand (itemAt,
 * frameOfItem, rectNamed, custom view placement, the description) recomputes the frames from the
 * current items, bounds, safe-area insets and standard appearance through the same frames helper,
 * so no stored frame can go stale. Drawing and hit-testing place the custom views first. A touch
 * keeps a weak hold on the item it began on and runs that item only if the finger lifts over the
 * same item.
 */
#include "platform/ui/toolbar.hpp"

#include <algorithm>

#include "platform/ui/bar_drawing.hpp"

namespace platform::ui {

// Function-local static, so there is one proxy per process, made on first use. Toolbars copy its
// fields when they are built, so changing it later leaves existing toolbars as they are.
Toolbar::Proxy& Toolbar::appearance() {
    static Proxy proxy;
    return proxy;
}

void Toolbar::resetAppearance() {
    // Every field becomes an unset optional, so toolbars built afterwards fall back to their
    // member defaults: translucent, no bar tint and no tint of their own.
    appearance() = Proxy{};
}

Toolbar::Toolbar() : View(graphics::Rect(0, 0, 0, kHeight)) {
    const Proxy& p = appearance();
    barTintColor_ = p.barTintColor;
    // Only an explicit tint is stored; otherwise the view's tint stays unset and tintColor()
    // inherits it from the superviews.
    if (p.tintColor) {
        setTintColor(p.tintColor);
    }
    translucent_ = p.translucent.value_or(true);
    standard_ = p.standardAppearance;
    scrollEdge_ = p.scrollEdgeAppearance;
    // The width follows the superview and the top margin takes all height changes, so the bar
    // stays against the superview's bottom edge.
    setAutoresizingMask(flexibleWidth | flexibleTopMargin);
}

void Toolbar::setBarPosition(BarPosition position) {
    barPosition_ = position;
    setNeedsDisplay();
}

// The animated flag is ignored; the new items show at the next layout and draw.
void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    items_ = std::move(items);
    setNeedsLayout();
    setNeedsDisplay();
}

namespace {

/// Where the items stand: the background spans the bar, the items keep clear of a turned
/// phone's sensor housing and, in a bar at the bottom, of the home indicator below them.
graphics::Rect toolbarItemArea(const Toolbar& bar) {
    // Bounds shrunk by the safe-area insets; the max calls turn a negative width or height into
    // zero when the insets exceed the bar.
    const graphics::Rect b = bar.bounds().inset(bar.safeAreaInsets());
    return {b.x(), b.y(), std::max(0.0, b.width()), std::max(0.0, b.height())};
}

std::vector<bar_drawing::ItemFrame> frames(const Toolbar& bar,
                                           const std::optional<ToolbarAppearance>& look) {
    const graphics::Rect b = toolbarItemArea(bar);
    // Items start 8 points in from the item area's left edge, and a missing appearance lays out
    // with default title attributes. These are the same origin and attributes that draw passes, so
    // hit areas match what is drawn.
    return bar_drawing::layoutItems(bar.items(), b.x() + 8, b,
                                    look.value_or(ToolbarAppearance{}).buttonTitleTextAttributes,
                                    false)
        .frames;
}

}  // namespace

std::shared_ptr<BarButtonItem> Toolbar::itemAt(graphics::Point point) const {
    return bar_drawing::itemAt(frames(*this, standard_), point);
}

std::optional<graphics::Rect> Toolbar::frameOfItem(const BarButtonItem& item) const {
    for (const auto& [placed, frame] : frames(*this, standard_)) {
        // Compared by address: only the very same item object matches, not one with equal
        // contents.
        if (placed.get() == &item) {
            return frame;
        }
    }
    return std::nullopt;
}

bool Toolbar::tapItemAt(graphics::Point point) {
    auto item = itemAt(point);
    return item && item->tap();
}

bool Toolbar::touchBegan(const Touch& touch) {
    // Touch locations arrive in window coordinates and are converted to the bar's before the
    // lookup. Returning true claims the touch only when it lands on an item.
    auto item = itemAt(convertFromWindow(touch.location));
    touchedItem_ = item;
    return item != nullptr;
}

void Toolbar::touchEnded(const Touch& touch) {
    // Locked and cleared before the check, so a second end for the same touch finds nothing to
    // run. An item released in the meantime locks to null, and nothing runs.
    auto touched = touchedItem_.lock();
    touchedItem_.reset();
    if (touched && itemAt(convertFromWindow(touch.location)) == touched) {
        touched->tap();
    }
}

std::optional<graphics::Rect> Toolbar::rectNamed(const std::string& name) const {
    // An item's title takes precedence over the view's own accessibility-label match.
    if (auto frame = bar_drawing::frameNamed(frames(*this, standard_), name)) {
        return frame;
    }
    return View::rectNamed(name);
}

void Toolbar::layoutSubviews() {
    placeCustomViews();
}

std::shared_ptr<View> Toolbar::hitTest(graphics::Point point) {
    placeCustomViews();
    return View::hitTest(point);
}

void Toolbar::placeCustomViews() {
    customViews_ = bar_drawing::placeCustomViews(*this, frames(*this, standard_), customViews_);
}

void Toolbar::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    // Items may have changed since the last layout; the subviews are drawn after this.
    placeCustomViews();
    // With no standard appearance the bar draws with a default ToolbarAppearance.
    const ToolbarAppearance look = standard_.value_or(ToolbarAppearance{});
    // A bar at the top parts from the content below it, one at the bottom from the content
    // above.
    const bool atTop = barPosition_ == BarPosition::top || barPosition_ == BarPosition::topAttached;
    // The background fills backgroundArea, which for a top-attached bar reaches up to the holder's
    // top, while the items stay inside the safe item area.
    bar_drawing::drawBackground(context, backgroundArea(), look, barTintColor_, atTop);
    const graphics::Rect area = toolbarItemArea(*this);
    bar_drawing::drawItems(context, items_, area.x() + 8, area, tintColor(),
                           look.buttonTitleTextAttributes, false);
}

graphics::Rect Toolbar::backgroundArea() const {
    return barPosition_ == BarPosition::topAttached
               ? bar_drawing::backgroundReachingHolderTop(*this)
               : bounds();
}

void Toolbar::describe(ViewDescription& out) const {
    View::describe(out);
    if (barTintColor_) {
        out.set("barTintColor", *barTintColor_);
    }
    // Only the non-default position is written.
    if (barPosition_ == BarPosition::topAttached) {
        out.set("barPosition", std::string("topAttached"));
    }
    bar_drawing::describeOpaqueArea(
        *this, backgroundArea(),
        bar_drawing::backgroundFill(standard_.value_or(ToolbarAppearance{}), barTintColor_), out);
    out.set("items", bar_drawing::itemTexts(items_));
    // Where the bar draws each item, for what points at one (a popover's arrow).
    if (window() != nullptr) {
        for (const auto& [placed, frame] : frames(*this, standard_)) {
            ViewDescription item;
            item.set("title", placed->displayText());
            item.set("windowFrame", convert(frame, nullptr));
            out.append("drawnItems", std::move(item));
        }
    }
}

}  // namespace platform::ui
