#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/page_control.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

class PageViewController;

/// Where a page view controller finds the pages around the one on show; none ends the
/// row. A presentation count above 0 shows a page control with the index as its dot.
class PageViewControllerDataSource {
  public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::shared_ptr<ViewController> viewControllerBefore(
        PageViewController& pages, const std::shared_ptr<ViewController>& page) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfter(
        PageViewController& pages, const std::shared_ptr<ViewController>& page) = 0;
    virtual long presentationCount(PageViewController& /*pages*/) { return 0; }
    virtual long presentationIndex(PageViewController& /*pages*/) { return 0; }
};

enum class PageNavigationDirection { forward, reverse };

/// Shows one page (a child controller) at a time; the user swipes to the next or the
/// previous one, which the data source names. The page fills the view above the page
/// control's strip (the whole view when there is no page control).
///
/// The controller's own gesture recognizers (tap and pan on its view) turn pages too; each
/// asks its delegate first, as the platform's do.
class PageViewController : public ViewController {
  public:
    static constexpr double kPageControlHeight = 20;

    PageViewController();
    std::string className() const override { return "PageViewController"; }

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> source) {
        dataSource_ = std::move(source);
    }

    /// The page on show (one controller, or none).
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    /// Shows the first controller of the list in place of the current page.
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& pages,
                            PageNavigationDirection direction, bool animated,
                            std::function<void(bool)> completion = {});

    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }
    std::shared_ptr<PageControl> pageControl() const { return pageControl_; }

    /// The user's swipe to the next (forward) or previous page. Returns whether it turned.
    bool userSwipe(PageNavigationDirection direction);

    /// A horizontal drag of this far or more turns the page (the way the finger went).
    static constexpr double kTurnDistance = 40;

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childrenOnShow() const override;
    void layoutContainedViews() override;

  private:
    bool turn(PageNavigationDirection direction);
    void refreshPageControl();

    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::shared_ptr<ViewController> current_;
    std::shared_ptr<PageControl> pageControl_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace platform::ui
