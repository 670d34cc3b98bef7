/*
 * Draws a navigation bar for the top controller of a navigation stack and answers touches, hit
 * tests and screen-check queries about what it shows. The bar stores only a weak pointer to that
 * controller and a back title; everything else is recomputed from the controller's navigation item
 * on each call. effectiveAppearance picks the look, layoutItems places the bar button items after
 * the back button, and shownBackText shortens the back title until the centred title has room.
 * Drawing, custom-view placement, hit testing, named rects and descriptions all rebuild from these
 * same computations.
 */
#include "platform/ui/navigation_bar.hpp"

#include <algorithm>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/bar_drawing.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

NavigationBar::Proxy& NavigationBar::appearance() {
    // One proxy is shared by every bar. A bar copies its values when constructed, so later changes
    // to the proxy reach only bars made afterwards.
    static Proxy proxy;
    return proxy;
}

void NavigationBar::resetAppearance() {
    // Restores defaults for bars made after this call; existing bars keep the values they copied.
    appearance() = Proxy{};
}

NavigationBar::NavigationBar() : View(graphics::Rect(0, 0, 0, kHeight)) {
    // Only values set on the proxy override the bar's defaults; optional ones left unset keep the
    // member initialisers.
    const Proxy& p = appearance();
    barTintColor_ = p.barTintColor;
    if (p.tintColor) {
        setTintColor(p.tintColor);
    }
    if (p.titleTextAttributes) {
        titleTextAttributes_ = *p.titleTextAttributes;
    }
    if (p.largeTitleTextAttributes) {
        largeTitleTextAttributes_ = *p.largeTitleTextAttributes;
    }
    // Unset proxy values fall back to translucent and to no large titles.
    translucent_ = p.translucent.value_or(true);
    prefersLargeTitles_ = p.prefersLargeTitles.value_or(false);
    standard_ = p.standardAppearance;
    scrollEdge_ = p.scrollEdgeAppearance;
    compact_ = p.compactAppearance;
    shadowImage_ = p.shadowImage;
    backgroundImage_ = p.backgroundImage;
    setAutoresizingMask(flexibleWidth);
}

void NavigationBar::showItem(std::weak_ptr<ViewController> top,
                             std::optional<std::string> backTitle) {
    // Held weakly. Once that controller is gone, topItem is null and the bar draws only its
    // background.
    top_ = std::move(top);
    backTitle_ = std::move(backTitle);
    // Both the placement of custom views and the drawn texts depend on the item, so both are
    // invalidated.
    setNeedsLayout();
    setNeedsDisplay();
}

const NavigationItem* NavigationBar::topItem() const {
    if (auto top = top_.lock()) {
        return &top->navigationItem();
    }
    return nullptr;
}

NavigationBarAppearance NavigationBar::effectiveAppearance() const {
    // Priority goes to the item's own standard appearance, then the bar's, then a look built from
    // the bar's separate tint, image and title-attribute properties.
    if (const NavigationItem* item = topItem(); item && item->standardAppearance) {
        return *item->standardAppearance;
    }
    if (standard_) {
        return *standard_;
    }
    NavigationBarAppearance legacy;
    legacy.backgroundColor = barTintColor_;
    legacy.backgroundImage = backgroundImage_;
    legacy.shadowImage = shadowImage_;
    legacy.titleTextAttributes = titleTextAttributes_;
    legacy.largeTitleTextAttributes = largeTitleTextAttributes_;
    return legacy;
}

// The left and right rows of placed items; each carries the item frames and the coordinate where
// the row ends.
struct NavigationBar::ItemLayout {
    bar_drawing::ItemRow left;
    bar_drawing::ItemRow right;
};

namespace {

graphics::TextLayoutOptions backButtonOptions(const graphics::Color& tint) {
    graphics::TextLayoutOptions o;
    o.color = tint;
    o.font = graphics::Font::systemFont(17);
    return o;
}

// The back button's text is a chevron followed by the title.
std::string backButtonText(const std::string& title) {
    return "< " + title;
}

/// A text the bar draws itself, for the screen checks: where it shows in the window (its
/// measured size, as the bar places it in `space`) and whether it fits there.
ViewDescription drawnText(const View& bar, const std::string& text,
                          const graphics::TextLayoutOptions& options, const graphics::Rect& space,
                          bool centred) {
    // The reported frame is the measured size, clipped to the space and centred vertically in it.
    // Horizontally it is either centred or starts at the space's left edge. Fits allows half a
    // point for rounding.
    const graphics::Size needed =
        graphics::TextLayout::measure(graphics::AttributedString(text), options);
    const double width = std::min(needed.width, space.width());
    const double height = std::min(needed.height, space.height());
    const double x = centred ? space.midX() - width / 2 : space.x();
    ViewDescription out;
    out.set("text", text);
    // A null target converts the rect to window coordinates.
    out.set("windowFrame",
            bar.convert(graphics::Rect(x, space.midY() - height / 2, width, height), nullptr));
    out.set("fits", needed.width <= space.width() + 0.5);
    return out;
}

graphics::TextLayoutOptions titleOptions(const NavigationBarAppearance& look) {
    graphics::TextLayoutOptions o;
    // Without set attributes, the title is 17-point semibold in the label colour.
    o.font = look.titleTextAttributes.font.value_or(
        graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    o.color = look.titleTextAttributes.foregroundColor.value_or(graphics::Color::label());
    o.alignment = graphics::TextAlignment::center;
    return o;
}

// Width only; callers centre the text vertically themselves.
double textWidth(const std::string& text, const graphics::TextLayoutOptions& o) {
    return graphics::TextLayout::measure(graphics::AttributedString(text), o).width;
}

}  // namespace

std::optional<std::string> NavigationBar::shownBackText() const {
    const NavigationItem* item = topItem();
    // There is no back text without a back title or an item, or when the item hides the back
    // button.
    if (!backTitle_ || item == nullptr || item->hidesBackButton) {
        return std::nullopt;
    }
    // The back button gives up its title, first for "Back", then for the bare chevron,
    // when the title would not otherwise stand centred between it and the right items.
    const NavigationBarAppearance look = effectiveAppearance();
    double titleWidth = 0;
    // A title view replaces the text title, so it claims no width in this check.
    if (item->title && !item->titleView) {
        titleWidth = textWidth(*item->title, titleOptions(look));
    }
    // Laid out from x 0, so the row's end stands for the extent the left items take.
    const double leftItems = bar_drawing::layoutItems(item->leftBarButtonItems, 0, bounds(),
                                                      look.buttonTitleTextAttributes, false)
                                 .end;
    const double right = bar_drawing::layoutItems(item->rightBarButtonItems, itemArea().maxX() - 8,
                                                  bounds(), look.buttonTitleTextAttributes, true)
                             .end;
    const auto options = backButtonOptions(tintColor());
    // The full title is tried first, then Back, and finally the chevron alone. Take a 375-point
    // bar with no insets, an 80-point back text, no left items and right items ending at 330. Left
    // is 8 + 80 + 8 = 96 and the margin is max(96, 45) = 96, so a title up to 375 − 192 = 183
    // points wide keeps the full back title.
    for (const std::string& candidate : {backButtonText(*backTitle_), backButtonText("Back")}) {
        const double left = itemArea().x() + 8 + textWidth(candidate, options) + 8 + leftItems;
        // The wider side sets the margin for both sides because the title is centred on the bar.
        const double margin = std::max(left - bounds().x(), bounds().maxX() - right);
        if (titleWidth <= bounds().width() - 2 * margin) {
            return candidate;
        }
    }
    return std::string("<");
}

double NavigationBar::backButtonWidth() const {
    const auto text = shownBackText();
    // Zero when no back text shows. Callers use that to leave out the back button's slot and its
    // 8-point gap.
    return text ? textWidth(*text, backButtonOptions(tintColor())) : 0;
}

NavigationBar::ItemLayout NavigationBar::layoutItems(const NavigationBarAppearance& look) const {
    ItemLayout layout;
    const NavigationItem* item = topItem();
    if (item == nullptr) {
        return layout;
    }
    // Left items start after the 8-point inset and, when a back button shows, after it plus
    // another 8 points. Right items are laid out from the right edge inwards.
    double left = itemArea().x() + 8;
    if (const double back = backButtonWidth(); back > 0) {
        left += back + 8;
    }
    layout.left = bar_drawing::layoutItems(item->leftBarButtonItems, left, bounds(),
                                           look.buttonTitleTextAttributes, false);
    layout.right = bar_drawing::layoutItems(item->rightBarButtonItems, itemArea().maxX() - 8,
                                            bounds(), look.buttonTitleTextAttributes, true);
    return layout;
}

std::shared_ptr<BarButtonItem> NavigationBar::itemAt(graphics::Point point) const {
    const ItemLayout layout = layoutItems(effectiveAppearance());
    // Left items are checked first, so where frames overlap the left item wins.
    if (auto item = bar_drawing::itemAt(layout.left.frames, point)) {
        return item;
    }
    return bar_drawing::itemAt(layout.right.frames, point);
}

std::optional<graphics::Rect> NavigationBar::frameOfItem(const BarButtonItem& item) const {
    const ItemLayout layout = layoutItems(effectiveAppearance());
    // Matched by identity, so a different item with equal contents is not found.
    for (const auto* row : {&layout.left.frames, &layout.right.frames}) {
        for (const auto& [placed, frame] : *row) {
            if (placed.get() == &item) {
                return frame;
            }
        }
    }
    return std::nullopt;
}

bool NavigationBar::tapItemAt(graphics::Point point) {
    auto item = itemAt(point);
    // False when no item is under the point or the item's tap reports that it did nothing.
    return item && item->tap();
}

bool NavigationBar::touchBegan(const Touch& touch) {
    const auto local = convertFromWindow(touch.location);
    auto item = itemAt(local);
    touchedItem_ = item;
    // A touch counts as on the back button only if it hits no item and lands left of the back
    // button's right edge.
    touchedBack_ =
        !item && backButtonWidth() > 0 && local.x < itemArea().x() + 8 + backButtonWidth();
    // Returning true claims the touch, so touchEnded or touchCancelled follows for it.
    return item != nullptr || touchedBack_;
}

void NavigationBar::touchEnded(const Touch& touch) {
    auto touched = touchedItem_.lock();
    const bool back = touchedBack_;
    // The touched item and back flag are read into locals first and then cleared, so a tap or pop
    // run below starts from a clean state.
    touchCancelled();
    if (!pointInside(convertFromWindow(touch.location))) {
        return;
    }
    // An item fires only if the touch ends over the same item it began on. Otherwise a touch that
    // began on the back button pops the top controller's stack.
    if (touched && itemAt(convertFromWindow(touch.location)) == touched) {
        touched->tap();
    } else if (back) {
        auto top = top_.lock();
        if (auto navigation = top ? top->navigationController() : nullptr) {
            navigation->popViewController(true);
        }
    }
}

void NavigationBar::touchCancelled() {
    touchedItem_.reset();
    touchedBack_ = false;
}

std::optional<graphics::Rect> NavigationBar::rectNamed(const std::string& name) const {
    const ItemLayout layout = layoutItems(effectiveAppearance());
    for (const auto* row : {&layout.left.frames, &layout.right.frames}) {
        if (auto frame = bar_drawing::frameNamed(*row, name)) {
            return frame;
        }
    }
    // The back button answers both to its set title and to Back, whatever text it shows, but only
    // while some back text shows.
    if (backTitle_ && (*backTitle_ == name || name == "Back") && shownBackText()) {
        return graphics::Rect(itemArea().x() + 8, bounds().y(), backButtonWidth(),
                              bounds().height());
    }
    // Names the bar does not draw itself go to the view's own lookup.
    return View::rectNamed(name);
}

void NavigationBar::layoutSubviews() {
    // Layout only places custom views; drawn items and texts are positioned in draw.
    placeCustomViews();
}

std::shared_ptr<View> NavigationBar::hitTest(graphics::Point point) {
    // Places custom views first, so the hit test finds them where the current items put them.
    placeCustomViews();
    return View::hitTest(point);
}

void NavigationBar::placeCustomViews() {
    ItemLayout layout = layoutItems(effectiveAppearance());
    // Left and right frames go to the custom-view placement as one list.
    auto frames = std::move(layout.left.frames);
    frames.insert(frames.end(), layout.right.frames.begin(), layout.right.frames.end());
    // The previous set is kept so views no longer placed can be removed.
    auto previous = customViews_;
    customViews_ = bar_drawing::placeCustomViews(*this, frames, {});
    if (auto title = placeTitleView(layout)) {
        customViews_.push_back(std::move(title));
    }
    for (const auto& old : previous) {
        // Only views still attached to this bar are removed, so a view that moved into another
        // superview is left there.
        if (old && old->superview().get() == this &&
            std::find(customViews_.begin(), customViews_.end(), old) == customViews_.end()) {
            old->removeFromSuperview();
        }
    }
}

std::shared_ptr<View> NavigationBar::placeTitleView(const ItemLayout& layout) {
    const NavigationItem* item = topItem();
    if (item == nullptr || !item->titleView) {
        return nullptr;
    }
    const auto& title = item->titleView;
    // Centred on the bar, in the room the items leave on both sides, its own size (or its
    // content's) kept in proportion when that room is smaller.
    double left = itemArea().x() + 8;
    if (const double back = backButtonWidth(); back > 0) {
        left += back + 8;
    }
    for (const auto& [barItem, frame] : layout.left.frames) {
        left = std::max(left, frame.maxX() + 8);
    }
    double right = itemArea().maxX() - 8;
    for (const auto& [barItem, frame] : layout.right.frames) {
        right = std::min(right, frame.minX() - 8);
    }
    // The title view's own frame size is used, falling back to its intrinsic size; with neither it
    // is not placed.
    graphics::Size size = title->frame().size;
    if (size.width <= 0 || size.height <= 0) {
        size = title->intrinsicContentSize();
    }
    if (size.width <= 0 || size.height <= 0) {
        return nullptr;
    }
    // The wider side's margin applies to both sides, keeping the view centred on the bar rather
    // than in the free room.
    const double margin = std::max(left - bounds().x(), bounds().maxX() - right);
    const double room = std::max(0.0, bounds().width() - 2 * margin);
    // Only ever shrinks, limited by the room between the items and by the bar's height less 8. A
    // 200 × 50 view with 150 points of room in a 44-point bar scales by min(1, 0.75, 0.72) = 0.72,
    // giving 144 × 36.
    const double scale =
        std::min({1.0, room / size.width, std::max(0.0, bounds().height() - 8) / size.height});
    const graphics::Size fitted{size.width * scale, size.height * scale};
    if (title->superview().get() != this) {
        // Added once; later calls only move it.
        addSubview(title);
    }
    title->setFrame(graphics::Rect(bounds().midX() - fitted.width / 2,
                                   bounds().midY() - fitted.height / 2, fitted.width,
                                   fitted.height));
    return title;
}

void NavigationBar::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    // Items may have changed since the last layout; the subviews are drawn after this.
    placeCustomViews();
    const NavigationBarAppearance look = effectiveAppearance();
    // The background is filled first, so the texts drawn afterwards lie over it.
    bar_drawing::drawBackground(context, backgroundArea(), look, barTintColor_, true);
    const NavigationItem* item = topItem();
    if (item == nullptr) {
        return;
    }
    const graphics::Color tint = tintColor();
    double left = itemArea().x() + 8;
    if (const auto back = shownBackText()) {
        const double width = backButtonWidth();
        context.drawText(graphics::AttributedString(*back),
                         graphics::Rect(left, 0, width, bounds().height()), backButtonOptions(tint),
                         true);
        // Left items follow the back text and an 8-point gap. The title then fills what lies
        // between the left end and the right items' end.
        left += width + 8;
    }
    left = bar_drawing::drawItems(context, item->leftBarButtonItems, left, bounds(), tint,
                                  look.buttonTitleTextAttributes, false);
    const double right =
        bar_drawing::drawItems(context, item->rightBarButtonItems, itemArea().maxX() - 8, bounds(),
                               tint, look.buttonTitleTextAttributes, true);
    if (item->title && !item->titleView) {
        const auto o = titleOptions(look);
        context.drawText(graphics::AttributedString(*item->title),
                         titleFrame(textWidth(*item->title, o), left, right), o, true);
    }
}

// backgroundArea gives the rect the background is filled into and described over.
graphics::Rect NavigationBar::backgroundArea() const {
    // A bar at the top of the screen also colours the status bar area above it.
    return bar_drawing::backgroundReachingHolderTop(*this);
}

graphics::Rect NavigationBar::itemArea() const {
    const graphics::EdgeInsets safe = safeAreaInsets();
    // Only horizontal safe-area insets apply; the height stays the bar's.
    graphics::Rect area = bounds();
    area.origin.x += safe.left;
    // Clamped to 0 when the insets exceed the width.
    area.size.width = std::max(0.0, area.size.width - safe.left - safe.right);
    return area;
}

graphics::Rect NavigationBar::titleFrame(double titleWidth, double left, double right) const {
    // Centred on the bar when the items leave room on both sides; otherwise moved towards
    // the side with more room, as far as it must, and cut only when the free room is smaller.
    const double room = std::max(0.0, right - left);
    // Take a 375-point bar (midX 187.5) and a 150-point title. Between 100 and 300 it stays
    // centred at x 112.5; between 200 and 360 the clamp moves it to x 200. When the room is
    // smaller than the title, the width is cut to the room.
    const double width = std::min(titleWidth, room);
    // The max keeps the clamp's upper bound at or above the lower one when the room is zero.
    const double x = std::clamp(bounds().midX() - width / 2, left, std::max(left, right - width));
    return graphics::Rect(x, 0, width, bounds().height());
}

bool NavigationBar::titleFits() const {
    const NavigationItem* item = topItem();
    if (item == nullptr || !item->title || item->titleView) {
        // With no text title to measure, it counts as fitting.
        return true;
    }
    const NavigationBarAppearance look = effectiveAppearance();
    const ItemLayout layout = layoutItems(look);
    const double left = layout.left.end;
    // The right limit is whichever is nearer: the right items' end or the inset edge.
    const double right = std::min(itemArea().maxX() - 8, layout.right.end);
    const double needed = textWidth(*item->title, titleOptions(look));
    // Half a point of tolerance, as in drawnText.
    return needed <= titleFrame(needed, left, right).width() + 0.5;
}

void NavigationBar::describe(ViewDescription& out) const {
    View::describe(out);
    const NavigationBarAppearance look = effectiveAppearance();
    // Only values the appearance sets are reported; unset ones are left out.
    if (look.backgroundColor) {
        out.set("barBackgroundColor", *look.backgroundColor);
    }
    if (look.titleTextAttributes.foregroundColor) {
        out.set("titleColor", *look.titleTextAttributes.foregroundColor);
    }
    out.set("translucent", translucent_);
    // What the bar hides of the views under it, the status bar area above it included.
    bar_drawing::describeOpaqueArea(*this, backgroundArea(),
                                    bar_drawing::backgroundFill(look, barTintColor_), out);
    if (const NavigationItem* item = topItem()) {
        if (item->title) {
            out.set("title", *item->title);
        }
        // backButton is the set title; backButtonShown is the text that fits, empty when none
        // shows.
        if (backTitle_ && !item->hidesBackButton) {
            out.set("backButton", *backTitle_);
            out.set("backButtonShown", shownBackText().value_or(""));
        }
        if (item->title && !item->titleView) {
            out.set("titleFits", titleFits());
        }
        if (!item->leftBarButtonItems.empty()) {
            out.set("leftItems", bar_drawing::itemTexts(item->leftBarButtonItems));
        }
        if (!item->rightBarButtonItems.empty()) {
            out.set("rightItems", bar_drawing::itemTexts(item->rightBarButtonItems));
        }
        // Drawn-text frames are in window coordinates, so they are reported only for a bar in a
        // window.
        if (window() != nullptr) {
            describeDrawnTexts(*item, look, out);
        }
    }
}

void NavigationBar::describeDrawnTexts(const NavigationItem& item,
                                       const NavigationBarAppearance& look,
                                       ViewDescription& out) const {
    // Frames are computed the way layoutItems and titleFrame place the back text and title.
    if (const auto back = shownBackText()) {
        out.append("drawnTexts", drawnText(*this, *back, backButtonOptions(tintColor()),
                                           graphics::Rect(itemArea().x() + 8, 0, backButtonWidth(),
                                                          bounds().height()),
                                           false));
    }
    if (item.title && !item.titleView) {
        const ItemLayout layout = layoutItems(look);
        const auto o = titleOptions(look);
        const double right = std::min(itemArea().maxX() - 8, layout.right.end);
        const double needed = textWidth(*item.title, o);
        out.append("drawnTexts", drawnText(*this, *item.title, o,
                                           titleFrame(needed, layout.left.end, right), true));
    }
}

}  // namespace platform::ui
