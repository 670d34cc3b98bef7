/*
 * Plain data that the navigation bar reads while its controller is on top: the title or a title
 * view, the bar button items, back button settings, per-item appearances and a search controller.
 * The single-item accessors treat the first element of each list as the item.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar_appearance.hpp"

namespace platform::ui {

class View;
class ViewController;

enum class LargeTitleDisplayMode { automatic, always, never };

/// What a controller shows in the navigation bar while it is on top of the stack.
struct NavigationItem {
    std::optional<std::string> title;
    std::shared_ptr<View> titleView;
    std::optional<std::string> prompt;
    std::vector<std::shared_ptr<BarButtonItem>> leftBarButtonItems;
    std::vector<std::shared_ptr<BarButtonItem>> rightBarButtonItems;
    std::shared_ptr<BarButtonItem> backBarButtonItem;
    // When this item's controller is second from the top, the navigation controller uses this as
    // the back title, ahead of backBarButtonItem's title and the title.
    std::optional<std::string> backButtonTitle;
    bool hidesBackButton = false;
    bool leftItemsSupplementBackButton = false;
    LargeTitleDisplayMode largeTitleDisplayMode = LargeTitleDisplayMode::automatic;
    std::optional<NavigationBarAppearance> standardAppearance;
    std::optional<NavigationBarAppearance> scrollEdgeAppearance;
    std::optional<NavigationBarAppearance> compactAppearance;
    /// The search controller shown in the bar, if any.
    std::shared_ptr<ViewController> searchController;
    bool hidesSearchBarWhenScrolling = true;

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        // With several items this returns the first; with none, null.
        return leftBarButtonItems.empty() ? nullptr : leftBarButtonItems.front();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return rightBarButtonItems.empty() ? nullptr : rightBarButtonItems.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false) {
        (void)animated;
        // Replaces the whole list; a null item leaves it empty, and the animated flag has no
        // effect.
        leftBarButtonItems.clear();
        if (item) {
            leftBarButtonItems.push_back(std::move(item));
        }
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false) {
        (void)animated;
        rightBarButtonItems.clear();
        if (item) {
            rightBarButtonItems.push_back(std::move(item));
        }
    }
};

}  // namespace platform::ui
