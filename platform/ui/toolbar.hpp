#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/bar_position.hpp"
#include "platform/ui/toolbar_appearance.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// A bar of button items (a navigation controller's toolbar, or standalone).
class Toolbar : public View {
  public:
    struct Proxy {
        std::optional<graphics::Color> barTintColor;
        std::optional<graphics::Color> tintColor;
        std::optional<bool> translucent;
        std::optional<ToolbarAppearance> standardAppearance;
        std::optional<ToolbarAppearance> scrollEdgeAppearance;
    };
    static Proxy& appearance();
    static void resetAppearance();

    static constexpr double kHeight = 44;

    Toolbar();

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    const std::optional<graphics::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<graphics::Color> color) { barTintColor_ = std::move(color); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const std::optional<ToolbarAppearance>& standardAppearance() const { return standard_; }
    void setStandardAppearance(std::optional<ToolbarAppearance> a) { standard_ = std::move(a); }
    const std::optional<ToolbarAppearance>& scrollEdgeAppearance() const { return scrollEdge_; }
    void setScrollEdgeAppearance(std::optional<ToolbarAppearance> a) { scrollEdge_ = std::move(a); }

    /// At the bottom unless told otherwise. A top-attached bar draws its background up to
    /// its holder's top edge, over the strip its frame leaves for the status bar.
    BarPosition barPosition() const { return barPosition_; }
    void setBarPosition(BarPosition position);

    graphics::Size sizeThatFits(graphics::Size size) const override {
        return {size.width, kHeight};
    }
    /// The item under the point (the bar's coordinates), or null.
    std::shared_ptr<BarButtonItem> itemAt(graphics::Point point) const;
    /// Where the item stands in the bar (the bar's coordinates); none when it is not one
    /// of the bar's items.
    std::optional<graphics::Rect> frameOfItem(const BarButtonItem& item) const;
    /// Acts as the user's tap at the point: the item there runs its action. Returns whether
    /// one ran.
    bool tapItemAt(graphics::Point point);
    /// A touch on an item runs it when the finger lifts over the same item.
    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override { touchedItem_.reset(); }
    /// An item by its title or accessibility label.
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;

    /// Places the items' custom views as subviews at their items' frames.
    void layoutSubviews() override;
    /// Places the custom views first: items may have changed since the last layout.
    std::shared_ptr<View> hitTest(graphics::Point point) override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    void placeCustomViews();
    /// What the background fills, in the bar's coordinates.
    graphics::Rect backgroundArea() const;

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::weak_ptr<BarButtonItem> touchedItem_;
    std::vector<std::shared_ptr<View>> customViews_;
    std::optional<graphics::Color> barTintColor_;
    bool translucent_ = true;
    BarPosition barPosition_ = BarPosition::any;
    std::optional<ToolbarAppearance> standard_;
    std::optional<ToolbarAppearance> scrollEdge_;
};

}  // namespace platform::ui
