#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/trait_collection.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/modal_presentation_style.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/storyboard_segue.hpp"
#include "platform/ui/tab_bar_item.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

class NavigationController;
class PopoverPresentationController;
class PresentationController;
class SheetPresentationController;
class SplitViewController;
class TabBarController;
class Window;

enum class AppearState { disappeared, appearing, appeared, disappearing };

enum InterfaceOrientationMask : unsigned {
    orientationPortrait = 1 << 1,
    orientationPortraitUpsideDown = 1 << 2,
    orientationLandscapeLeft = 1 << 4,
    orientationLandscapeRight = 1 << 3,
    orientationLandscape = (1 << 3) | (1 << 4),
    orientationAll = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
    orientationAllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4),
};

/// A screen: it owns a view that it loads on first access (loadView, then viewDidLoad),
/// gets appearance, layout and trait callbacks, presents and dismisses other controllers,
/// performs segues, and sits in containers (navigation, tab bar, split view).
///
/// Controllers are held by std::shared_ptr (the callbacks need shared_from_this).
/// Presentation and dismissal finish before they return: the lifecycle callbacks run in
/// the platform's order and then the completion, synchronously, so tests need not drive
/// the main queue for them.
class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    using Completion = std::function<void()>;

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    virtual std::string className() const;

    // View -----------------------------------------------------------------------------
    /// The root view, loaded on first access.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { (void)view(); }
    /// Replaces the root view (loadView overrides call this).
    void setView(std::shared_ptr<View> view);

    /// Makes the root view; the default is a plain view of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    /// Called by storyboards after making the controller.
    virtual void awakeFromNib() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewSafeAreaInsetsDidChange() {}
    virtual void traitCollectionDidChange(
        const std::optional<graphics::TraitCollection>& /*previous*/) {}
    virtual void didReceiveMemoryWarning() {}

    /// The traits of the view's window, else the current ones.
    graphics::TraitCollection traitCollection() const;
    AppearState appearState() const { return appearState_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }

    /// Runs the will-appear (or will-disappear) callbacks for this controller and the
    /// children on show; endAppearanceTransition runs the matching did- callbacks.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Titles and bar items -------------------------------------------------------------
    const std::optional<std::string>& title() const { return title_; }
    /// Also the navigation item's title and the tab bar item's title.
    void setTitle(std::optional<std::string> title);
    NavigationItem& navigationItem() { return navigationItem_; }
    const NavigationItem& navigationItem() const { return navigationItem_; }
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const {
        return toolbarItems_;
    }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    graphics::Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(graphics::Size size);
    virtual void preferredContentSizeDidChange(ViewController& /*child*/) {}
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    /// All four on a tablet, all but upside down on a phone.
    virtual unsigned supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual bool prefersStatusBarHidden() const { return false; }

    // Containment ----------------------------------------------------------------------
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    /// Adds a child (calls its willMove); the container adds the view and calls didMove.
    void addChild(const std::shared_ptr<ViewController>& child);
    /// Removes from the parent (calls didMove(nullptr)); the caller calls willMove first.
    void removeFromParent();
    virtual void willMove(ViewController* /*parent*/) {}
    virtual void didMove(ViewController* /*parent*/) {}
    /// The nearest ancestor (or this) of the kind.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SplitViewController> splitViewController() const;

    // Presentation ---------------------------------------------------------------------
    ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style);
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }

    /// Presents `controller` over this one's presentation host (the outermost container).
    /// Refused, with a warning in the log and no completion, when the host already presents
    /// a controller or `controller` is already presented or has a parent.
    void present(const std::shared_ptr<ViewController>& controller, bool animated,
                 Completion completion = {});
    /// Dismisses what this controller (or its host) presents, with everything above it;
    /// when it presents nothing, dismisses this controller's own presentation. The
    /// completion runs after the dismissal, also when there was nothing to dismiss.
    void dismiss(bool animated, Completion completion = {});
    /// The controller presented by this one or by its host.
    std::shared_ptr<ViewController> presentedViewController() const;
    /// The controller that presented this one or its nearest presented ancestor.
    std::shared_ptr<ViewController> presentingViewController() const;
    /// Keeps `object` alive for as long as this controller stays presented (false, keeping
    /// nothing, when it is not presented). The presenting side holds it beside this
    /// controller, so an object this controller needs on show may own the controller in turn
    /// (a delegate owning its dialog) without a reference cycle: it goes when the presentation
    /// ends, after viewDidDisappear, or with the presenter.
    bool keepWhilePresented(std::shared_ptr<const void> object);
    /// The presentation controller for the current style (created on first access).
    std::shared_ptr<PresentationController> presentationController();
    /// Non-null only while the style is `popover`.
    std::shared_ptr<PopoverPresentationController> popoverPresentationController();
    /// Non-null only while the style is a page or form sheet (or automatic).
    std::shared_ptr<SheetPresentationController> sheetPresentationController();
    /// The user's way out of this presented controller (Escape, a tap outside a sheet): the
    /// presentation's user dismissal, which a full-screen presentation does not offer.
    /// Returns whether the controller went.
    virtual bool dismissAsUser();

    /// Pushes when in a navigation stack, else presents.
    virtual void show(const std::shared_ptr<ViewController>& controller,
                      const std::any& sender = {});
    /// Replaces a split view's detail when in one, else shows.
    virtual void showDetailViewController(const std::shared_ptr<ViewController>& controller,
                                          const std::any& sender = {});

    // Segues ---------------------------------------------------------------------------
    /// Registers a segue of this controller (in addition to those registered for its class
    /// with Storyboard::registerSegue).
    void registerSegue(const std::string& identifier, SegueKind kind,
                       ViewControllerFactory destination);
    template <class Destination>
    void registerSegue(Segue<Destination> segue, SegueKind kind,
                       ViewControllerFactory destination) {
        registerSegue(std::string(segue.identifier), kind, std::move(destination));
    }
    /// Makes the destination, calls prepare(), then shows it by the segue's kind. Ends the
    /// process naming a segue that nobody registered: a fault of the build, never of the
    /// person's input. False when the destination's factory made none.
    bool performSegue(const std::string& identifier, const std::any& sender = {});
    template <class Destination>
    bool performSegue(Segue<Destination> segue, const std::any& sender = {}) {
        return performSegue(std::string(segue.identifier), sender);
    }
    /// As a segue triggered by the user: asks shouldPerformSegue() first.
    bool triggerSegue(const std::string& identifier, const std::any& sender = {});
    template <class Destination>
    bool triggerSegue(Segue<Destination> segue, const std::any& sender = {}) {
        return triggerSegue(std::string(segue.identifier), sender);
    }
    virtual bool shouldPerformSegue(const std::string& /*identifier*/, const std::any& /*sender*/) {
        return true;
    }
    virtual void prepare(StoryboardSegue& /*segue*/, const std::any& /*sender*/) {}
    /// The storyboard name this controller was made from, if any.
    const std::optional<std::string>& storyboardName() const { return storyboardName_; }

    // For containers ---------------------------------------------------------------
    /// The children that appear and disappear with this controller (default: all).
    virtual std::vector<std::shared_ptr<ViewController>> childrenOnShow() const {
        return children_;
    }
    /// Positions container content during layout, before viewDidLayoutSubviews().
    virtual void layoutContainedViews() {}
    /// The controller a user would see inside this one (containers: the visible child).
    virtual std::shared_ptr<ViewController> visibleContentController();

  protected:
    void setParentInternal(const std::shared_ptr<ViewController>& parent);
    /// Puts the children in the given order (containers whose order is meaningful).
    void reorderChildren(const std::vector<std::shared_ptr<ViewController>>& ordered) {
        children_ = ordered;
    }

  private:
    friend class View;
    friend class Window;
    friend class Storyboard;
    friend class PresentationController;
    void willLayoutView();
    void didLayoutView();
    void propagateTraitChange(const std::optional<graphics::TraitCollection>& previous);
    std::shared_ptr<ViewController> presentationHost() const;
    void dismissPresented(bool animated);
    graphics::Rect presentedFrame(ViewController& presented, ModalPresentationStyle style,
                                  const Window& window);
    /// Puts a popover or form sheet on show at its place again (every presentation style
    /// too when `everyStyle`: the window changed size).
    void refitPresentation(bool everyStyle = false);
    std::optional<SegueDefinition> findSegue(const std::string& identifier) const;

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    AppearState appearState_ = AppearState::disappeared;
    bool transitionAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool hidPresenter_ = false;

    std::optional<std::string> title_;
    NavigationItem navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    graphics::Size preferredContentSize_;
    bool hidesBottomBarWhenPushed_ = false;

    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;

    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::automatic;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::coverVertical;
    bool modalInPresentation_ = false;
    bool definesPresentationContext_ = false;
    std::shared_ptr<ViewController> presented_;
    std::vector<std::shared_ptr<const void>> keptWithPresented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<PresentationController> presentationController_;

    std::map<std::string, SegueDefinition> segues_;
    std::optional<std::string> storyboardName_;

  protected:
    friend class NavigationController;
    friend class TabBarController;
    friend class SplitViewController;
    void setMovingToParent(bool moving) { movingToParent_ = moving; }
    void setMovingFromParent(bool moving) { movingFromParent_ = moving; }
};

}  // namespace platform::ui
