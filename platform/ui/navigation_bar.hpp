#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/navigation_bar_appearance.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

enum class BarStyle { defaultStyle, black };

/// The bar at the top of a navigation controller. It shows the top controller's
/// navigation item (title, bar button items, a back button below the root).
class NavigationBar : public View {
  public:
    /// Settings that every navigation bar made afterwards starts with (the app-wide
    /// appearance proxy). Unset values keep the bar's defaults.
    struct Proxy {
        std::optional<graphics::Color> barTintColor;
        std::optional<graphics::Color> tintColor;
        std::optional<graphics::TextAttributes> titleTextAttributes;
        std::optional<graphics::TextAttributes> largeTitleTextAttributes;
        std::optional<bool> translucent;
        std::optional<bool> prefersLargeTitles;
        std::optional<NavigationBarAppearance> standardAppearance;
        std::optional<NavigationBarAppearance> scrollEdgeAppearance;
        std::optional<NavigationBarAppearance> compactAppearance;
        std::optional<graphics::Image> shadowImage;
        std::optional<graphics::Image> backgroundImage;
    };
    static Proxy& appearance();
    static void resetAppearance();

    static constexpr double kHeight = 44;

    NavigationBar();

    const std::optional<graphics::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<graphics::Color> color) { barTintColor_ = std::move(color); }
    const graphics::TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(graphics::TextAttributes a) { titleTextAttributes_ = std::move(a); }
    const graphics::TextAttributes& largeTitleTextAttributes() const {
        return largeTitleTextAttributes_;
    }
    void setLargeTitleTextAttributes(graphics::TextAttributes a) {
        largeTitleTextAttributes_ = std::move(a);
    }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers) { prefersLargeTitles_ = prefers; }
    const std::optional<NavigationBarAppearance>& standardAppearance() const { return standard_; }
    void setStandardAppearance(std::optional<NavigationBarAppearance> a) {
        standard_ = std::move(a);
    }
    const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const {
        return scrollEdge_;
    }
    void setScrollEdgeAppearance(std::optional<NavigationBarAppearance> a) {
        scrollEdge_ = std::move(a);
    }
    const std::optional<NavigationBarAppearance>& compactAppearance() const { return compact_; }
    void setCompactAppearance(std::optional<NavigationBarAppearance> a) { compact_ = std::move(a); }
    const std::optional<graphics::Image>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::optional<graphics::Image> image) { shadowImage_ = std::move(image); }
    const std::optional<graphics::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::optional<graphics::Image> image) {
        backgroundImage_ = std::move(image);
    }
    /// The image of the back button's chevron; none for the standard one.
    const std::optional<graphics::Image>& backIndicatorImage() const { return backIndicatorImage_; }
    void setBackIndicatorImage(std::optional<graphics::Image> image) {
        backIndicatorImage_ = std::move(image);
    }

    /// The item on show and the title of the back button (none at the root).
    void showItem(std::weak_ptr<ViewController> top, std::optional<std::string> backTitle);
    /// The navigation item on show, or null.
    const NavigationItem* topItem() const;
    const std::optional<std::string>& backButtonTitle() const { return backTitle_; }
    /// The back button's text as drawn: its title, "Back" or the bare chevron, whichever
    /// lets the title stand centred; none without a back button.
    std::optional<std::string> shownBackText() const;
    /// Whether the top item's title shows whole between the items (true without one).
    bool titleFits() const;

    /// The appearance in force: the item's, else the bar's, else one made from the older
    /// bar properties (bar tint, title attributes).
    NavigationBarAppearance effectiveAppearance() const;

    /// The top item's bar button item under the point (the bar's coordinates), or null.
    std::shared_ptr<BarButtonItem> itemAt(graphics::Point point) const;
    /// Where the item stands in the bar (the bar's coordinates); none when it is not one
    /// of the bar's items.
    std::optional<graphics::Rect> frameOfItem(const BarButtonItem& item) const;
    /// Acts as the user's tap at the point: the item there runs its action. Returns whether
    /// one ran.
    bool tapItemAt(graphics::Point point);
    /// A touch on an item runs it (the back button goes back) when the finger lifts over the same
    /// item.
    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;
    /// An item (or the back button) by its title or accessibility label.
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;

    graphics::Size sizeThatFits(graphics::Size size) const override {
        return {size.width, kHeight};
    }
    /// Places the top item's custom views as subviews at their items' frames.
    void layoutSubviews() override;
    /// Places the custom views first: items may have changed since the last layout.
    std::shared_ptr<View> hitTest(graphics::Point point) override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    struct ItemLayout;
    /// Where the back button ends (the left items start there) and the top item's items lie.
    ItemLayout layoutItems(const NavigationBarAppearance& look) const;
    /// Makes the top item's title view a subview, centred between the items.
    std::shared_ptr<View> placeTitleView(const ItemLayout& layout);
    double backButtonWidth() const;
    /// The back button's and the title's texts, which the bar draws itself, for dumps.
    void describeDrawnTexts(const NavigationItem& item, const NavigationBarAppearance& look,
                            ViewDescription& out) const;
    /// What the bar's background fills, in its own coordinates.
    graphics::Rect backgroundArea() const;
    /// Where the items and title go: the bar less the sides of the safe area, so that nothing
    /// lies under a sensor housing when the device is on its side.
    graphics::Rect itemArea() const;
    /// Where a title of this width is drawn between the items ending at left and right.
    graphics::Rect titleFrame(double titleWidth, double left, double right) const;
    void placeCustomViews();

    std::optional<graphics::Color> barTintColor_;
    graphics::TextAttributes titleTextAttributes_;
    graphics::TextAttributes largeTitleTextAttributes_;
    bool translucent_ = true;
    BarStyle barStyle_ = BarStyle::defaultStyle;
    bool prefersLargeTitles_ = false;
    std::optional<NavigationBarAppearance> standard_;
    std::optional<NavigationBarAppearance> scrollEdge_;
    std::optional<NavigationBarAppearance> compact_;
    std::optional<graphics::Image> shadowImage_;
    std::optional<graphics::Image> backgroundImage_;
    std::optional<graphics::Image> backIndicatorImage_;
    std::weak_ptr<ViewController> top_;
    std::weak_ptr<BarButtonItem> touchedItem_;
    bool touchedBack_ = false;
    std::optional<std::string> backTitle_;
    std::vector<std::shared_ptr<View>> customViews_;
};

}  // namespace platform::ui
