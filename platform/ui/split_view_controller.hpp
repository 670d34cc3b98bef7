#pragma once

#include <any>
#include <memory>
#include <vector>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

class SplitViewController;

/// How the two columns share the screen. `automatic` shows both side by side on a screen
/// wider than tall, and on one taller than wide the secondary alone, the primary over it
/// while the display-mode button has brought it out.
enum class SplitDisplayMode { automatic, secondaryOnly, oneBesideSecondary, oneOverSecondary };

class SplitViewControllerDelegate {
  public:
    virtual ~SplitViewControllerDelegate() = default;
    virtual void willChangeTo(SplitViewController&, SplitDisplayMode) {}
    /// True when the delegate showed the detail itself.
    virtual bool showDetail(SplitViewController&, ViewController&, const std::any& /*sender*/) {
        return false;
    }
    /// True when the delegate handled collapsing (the secondary is then dropped).
    virtual bool collapseSecondary(SplitViewController&, ViewController& /*secondary*/,
                                   ViewController& /*primary*/) {
        return false;
    }
};

/// A primary (master) and a secondary (detail) controller side by side; collapsed to the
/// primary where the width is compact.
class SplitViewController : public ViewController {
  public:
    SplitViewController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return children();
    }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers);
    std::shared_ptr<ViewController> primaryViewController() const;
    std::shared_ptr<ViewController> secondaryViewController() const;

    SplitDisplayMode preferredDisplayMode() const { return preferredMode_; }
    /// Tells the delegate when the mode in force changes.
    void setPreferredDisplayMode(SplitDisplayMode mode);
    /// The mode in force (never `automatic`).
    SplitDisplayMode displayMode() const;
    bool isCollapsed() const;
    /// The bar item that shows and hides the primary column: over the secondary where the
    /// automatic mode hides it, else by the preferred mode.
    std::shared_ptr<BarButtonItem> displayModeButtonItem();
    bool presentsWithGesture() const { return presentsWithGesture_; }
    void setPresentsWithGesture(bool presents) { presentsWithGesture_ = presents; }
    double preferredPrimaryColumnWidth() const { return primaryWidth_; }
    void setPreferredPrimaryColumnWidth(double width) { primaryWidth_ = width; }

    std::shared_ptr<SplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SplitViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Replaces the secondary (or, collapsed, pushes on the primary's stack).
    void showDetailViewController(const std::shared_ptr<ViewController>& controller,
                                  const std::any& sender = {}) override;

    void loadView() override;
    void layoutContainedViews() override;
    std::vector<std::shared_ptr<ViewController>> childrenOnShow() const override;
    std::shared_ptr<ViewController> visibleContentController() override;

  private:
    std::vector<std::shared_ptr<ViewController>> columnsOnShow() const;
    /// Whether the screen stands taller than wide (the view's bounds, else the screen's).
    bool isUpright() const;
    void changeMode(SplitDisplayMode preferred, bool overlay);
    /// Tells the delegate of a change of the mode in force and puts the columns on show for
    /// it; lays them out unless a layout is running.
    void showColumnsFor(SplitDisplayMode before,
                        const std::vector<std::shared_ptr<ViewController>>& shownBefore,
                        bool layOut);
    /// The clear cover over the secondary while the primary floats: a tap on it hides the
    /// primary.
    void placeOverlayCover();

    SplitDisplayMode preferredMode_ = SplitDisplayMode::automatic;
    /// The automatic mode's primary brought out over the secondary on an upright screen.
    bool overlay_ = false;
    /// The mode the columns on show were last put in for.
    SplitDisplayMode shownMode_ = SplitDisplayMode::oneBesideSecondary;
    std::shared_ptr<View> overlayCover_;
    bool presentsWithGesture_ = true;
    double primaryWidth_ = 320;
    std::shared_ptr<BarButtonItem> modeButton_;
    std::weak_ptr<SplitViewControllerDelegate> delegate_;
};

}  // namespace platform::ui
