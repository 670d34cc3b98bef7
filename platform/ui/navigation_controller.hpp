#pragma once

#include <memory>
#include <vector>

#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

class NavigationController;

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShow(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void didShow(NavigationController&, ViewController&, bool /*animated*/) {}
};

/// A stack of controllers with a navigation bar (and an optional toolbar); the top one is
/// on show. Pushes and pops run the appearance callbacks of both ends, synchronously.
class NavigationController : public ViewController {
  public:
    NavigationController();
    /// A navigation controller with `root` at the bottom of its stack.
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return children();
    }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                            bool animated = false);
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    /// The popped controller; none at the root.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    /// The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    std::shared_ptr<Toolbar> toolbar();
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);
    /// The edge swipe that pops, recognized when the user swipes from the leading edge.
    std::shared_ptr<GestureRecognizer> interactivePopGestureRecognizer();

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Shows the top controller's navigation item and toolbar items.
    void refreshBars();

    /// The top screen decides how the interface may stand.
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

    void loadView() override;
    void layoutContainedViews() override;
    std::vector<std::shared_ptr<ViewController>> childrenOnShow() const override;
    std::shared_ptr<ViewController> visibleContentController() override;
    /// Takes the size its top controller prefers, as a popover's content does.
    void preferredContentSizeDidChange(ViewController& child) override;

  private:
    void transition(const std::shared_ptr<ViewController>& from,
                    const std::shared_ptr<ViewController>& to, bool animated,
                    const std::vector<std::shared_ptr<ViewController>>& removed);

    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    /// The search bar of the top item's search controller, shown under the bar.
    std::shared_ptr<View> searchBar_;
    std::shared_ptr<GestureRecognizer> popGesture_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
};

}  // namespace platform::ui
