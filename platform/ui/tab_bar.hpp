#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/tab_bar_appearance.hpp"
#include "platform/ui/tab_bar_item.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// The bar of a tab bar controller: one item per tab, the selected one highlighted.
class TabBar : public View {
  public:
    /// Settings that every tab bar made afterwards starts with.
    struct Proxy {
        std::optional<graphics::Color> barTintColor;
        std::optional<graphics::Color> tintColor;
        std::optional<graphics::Color> unselectedItemTintColor;
        std::optional<bool> translucent;
        std::optional<TabBarAppearance> standardAppearance;
        std::optional<TabBarAppearance> scrollEdgeAppearance;
    };
    static Proxy& appearance();
    static void resetAppearance();

    static constexpr double kHeight = 49;

    TabBar();

    /// The items on show (the controllers' items, shared).
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items) { items_ = std::move(items); }
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_.lock(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item) { selected_ = item; }

    const std::optional<graphics::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<graphics::Color> color) { barTintColor_ = std::move(color); }
    const std::optional<graphics::Color>& unselectedItemTintColor() const {
        return unselectedTint_;
    }
    void setUnselectedItemTintColor(std::optional<graphics::Color> color) {
        unselectedTint_ = std::move(color);
    }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const std::optional<TabBarAppearance>& standardAppearance() const { return standard_; }
    void setStandardAppearance(std::optional<TabBarAppearance> a) { standard_ = std::move(a); }
    const std::optional<TabBarAppearance>& scrollEdgeAppearance() const { return scrollEdge_; }
    void setScrollEdgeAppearance(std::optional<TabBarAppearance> a) { scrollEdge_ = std::move(a); }

    graphics::Size sizeThatFits(graphics::Size size) const override {
        return {size.width, kHeight};
    }
    /// Told which item the user tapped (the tab bar controller selects its tab).
    void setTapHandler(std::function<void(std::size_t)> handler) {
        tapHandler_ = std::move(handler);
    }
    /// The item under a point of the bar.
    std::optional<std::size_t> itemIndexAt(graphics::Point point) const;
    /// Where the item at `index` stands in the bar; none past the last.
    std::optional<graphics::Rect> itemRect(std::size_t index) const;
    /// A touch on an item selects it when the finger lifts over the same item.
    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    /// An item by its title or accessibility label.
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::function<void(std::size_t)> tapHandler_;
    std::optional<std::size_t> touchedItem_;
    std::weak_ptr<TabBarItem> selected_;
    std::optional<graphics::Color> barTintColor_;
    std::optional<graphics::Color> unselectedTint_;
    bool translucent_ = true;
    std::optional<TabBarAppearance> standard_;
    std::optional<TabBarAppearance> scrollEdge_;
};

}  // namespace platform::ui
