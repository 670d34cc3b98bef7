#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/tab_bar.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

class NavigationController;
class TabBarController;

class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelect(TabBarController&, ViewController&) { return true; }
    virtual void didSelect(TabBarController&, ViewController&) {}
};

/// Controllers side by side behind a tab bar; the selected one is on show.
class TabBarController : public ViewController {
  public:
    static constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return children();
    }
    /// Replaces the tabs; the selection stays on the same index when it still exists.
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                            bool animated = false);
    /// kNotFound when there are no tabs.
    std::size_t selectedIndex() const { return selectedIndex_; }
    /// Selects in code: the delegate is not asked.
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    /// Acts as the user's tap on a tab: asks the delegate, selects, tells the delegate.
    /// Tapping the selected navigation tab pops it to its root. Returns whether it selected.
    bool tapTab(std::size_t index);

    std::shared_ptr<TabBar> tabBar() { return tabBar_; }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::vector<std::shared_ptr<ViewController>>& customizableViewControllers() const {
        return customizable_;
    }
    void setCustomizableViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
        customizable_ = std::move(controllers);
    }
    /// The stack that holds tabs beyond the fifth (made on first use).
    std::shared_ptr<NavigationController> moreNavigationController();

    /// Shows the controllers' current tab bar items.
    void refreshTabBar();

    /// The selected screen decides how the interface may stand.
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

    void loadView() override;
    void layoutContainedViews() override;
    std::vector<std::shared_ptr<ViewController>> childrenOnShow() const override;
    std::shared_ptr<ViewController> visibleContentController() override;

  private:
    void select(std::size_t index, bool animated);

    std::shared_ptr<TabBar> tabBar_;
    std::size_t selectedIndex_ = kNotFound;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::vector<std::shared_ptr<ViewController>> customizable_;
    std::shared_ptr<NavigationController> more_;
};

}  // namespace platform::ui
