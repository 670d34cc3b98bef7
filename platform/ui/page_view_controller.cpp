/*
 * Shows one child page at a time and turns pages from four sources: horizontal drags on the root
 * PagingView, the page control's value-changed action, and the tap and pan recognizers attached to
 * the root. Each ends in turn, which asks the data source for the neighbour of current_ and hands
 * it to setViewControllers. That call swaps the child, with appearance callbacks only while on
 * show, and then refreshes the page control from the data source. layoutContainedViews gives the
 * page whatever height the page control's strip leaves.
 */
#include "platform/ui/page_view_controller.hpp"

#include <cmath>
#include <optional>

#include "platform/graphics/screen.hpp"

namespace platform::ui {

namespace {

/// The page view controller whose view carries the recognizer.
std::shared_ptr<PageViewController> ownerOf(const GestureRecognizer& recognizer) {
    // Found through the view's owning controller, so this yields null when the recognizer has no
    // view or the owner is not a PageViewController.
    auto view = recognizer.view();
    return view ? std::dynamic_pointer_cast<PageViewController>(view->owningViewController())
                : nullptr;
}

/// The page view's root: it follows the finger's horizontal drags, as the pages' own
/// scrolling does, and turns the page when the finger lifts far enough to a side. Vertical
/// drags are left to the views around it.
class PagingView final : public View {
  public:
    PagingView() : View(graphics::Screen::main().bounds) {}

    bool pointerDragged(graphics::Point delta) override {
        if (!dragged_) {
            // The first move decides. If it is mostly vertical (a tie included), or the view is
            // disabled, the view declines and PointerInput offers the drag to its superview. Once
            // taken, every later move is summed.
            if (std::abs(delta.x) <= std::abs(delta.y) || !isUserInteractionEnabled()) {
                return false;
            }
            // Setting the sum to zero marks the drag as taken; the next line adds this first
            // delta.
            dragged_ = 0;
        }
        *dragged_ += delta.x;
        return true;
    }

    void pointerDragEnded() override {
        // The sum is cleared before turning, so every drag starts from nothing. A drag never taken
        // sums 0 and turns nothing.
        const double dragged = dragged_.value_or(0);
        dragged_.reset();
        auto pages = std::dynamic_pointer_cast<PageViewController>(owningViewController());
        // A leftward drag (negative sum) turns forward. Example: -45 passes the 40-point distance
        // and turns forward; +30 turns nothing.
        if (pages && std::abs(dragged) >= PageViewController::kTurnDistance) {
            pages->userSwipe(dragged < 0 ? PageNavigationDirection::forward
                                         : PageNavigationDirection::reverse);
        }
    }

  private:
    std::optional<double> dragged_;
};

}  // namespace

PageViewController::PageViewController() {
    // A tap turns forward, a pan turns the way the finger went.
    recognizers_.push_back(
        std::make_shared<GestureRecognizer>(GestureKind::tap, [](GestureRecognizer& recognizer) {
            // A tap anywhere on the root turns forward.
            if (auto pages = ownerOf(recognizer)) {
                pages->turn(PageNavigationDirection::forward);
            }
        }));
    recognizers_.push_back(
        std::make_shared<GestureRecognizer>(GestureKind::pan, [](GestureRecognizer& recognizer) {
            auto pages = ownerOf(recognizer);
            // Only the pan's end turns a page. A translation of exactly 0 counts as forward.
            if (pages && recognizer.state() == GestureState::ended) {
                pages->turn(recognizer.translation().x <= 0 ? PageNavigationDirection::forward
                                                            : PageNavigationDirection::reverse);
            }
        }));
}

void PageViewController::loadView() {
    auto root = std::make_shared<PagingView>();
    root->setBackgroundColor(graphics::Color::systemBackground());
    setView(root);
    // The control starts hidden. Only refreshPageControl shows it, when the data source reports a
    // count above 0.
    pageControl_ = std::make_shared<PageControl>();
    pageControl_->setHidden(true);
    // Captured weakly: the control belongs to this controller, so a strong capture in its action
    // would keep the controller alive through its own control.
    std::weak_ptr<ViewController> weak = weak_from_this();
    pageControl_->addAction(
        [weak](Control& sender) {
            auto pages = std::dynamic_pointer_cast<PageViewController>(weak.lock());
            const auto* dots = dynamic_cast<PageControl*>(&sender);
            // A tappedStep of 0 means no tap has been judged yet, so nothing turns.
            if (pages && dots != nullptr && dots->tappedStep != 0) {
                pages->userSwipe(dots->tappedStep < 0 ? PageNavigationDirection::reverse
                                                      : PageNavigationDirection::forward);
            }
        },
        controlEventValueChanged);
    root->addSubview(pageControl_);
    for (const auto& recognizer : recognizers_) {
        root->addGestureRecognizer(recognizer);
    }
    // A page set before the view loaded is added now, at index 0, beneath the page control.
    if (current_) {
        root->insertSubview(current_->view(), 0);
    }
}

std::vector<std::shared_ptr<ViewController>> PageViewController::viewControllers() const {
    if (current_) {
        return {current_};
    }
    return {};
}

std::vector<std::shared_ptr<ViewController>> PageViewController::childrenOnShow() const {
    return viewControllers();
}

void PageViewController::setViewControllers(
    const std::vector<std::shared_ptr<ViewController>>& pages, PageNavigationDirection,
    bool animated, std::function<void(bool)> completion) {
    // Only the first controller is used, and an empty list removes the page. The direction is
    // ignored; animated only reaches the appearance callbacks.
    auto next = pages.empty() ? nullptr : pages.front();
    // Passing the page already on show swaps nothing, but the page control is still refreshed and
    // completion still called.
    if (next != current_) {
        auto previous = current_;
        // Appearance callbacks are sent only while this controller itself has appeared.
        const bool onShow = appearState() == AppearState::appeared;
        if (previous) {
            if (onShow) {
                previous->beginAppearanceTransition(false, animated);
            }
            if (auto shown = previous->viewIfLoaded()) {
                shown->removeFromSuperview();
            }
            if (onShow) {
                previous->endAppearanceTransition();
            }
            // The old child is detached after its view leaves, willMove(nullptr) before
            // removeFromParent.
            previous->willMove(nullptr);
            previous->removeFromParent();
        }
        current_ = next;
        if (next) {
            addChild(next);
            if (auto root = viewIfLoaded()) {
                if (onShow) {
                    next->beginAppearanceTransition(true, animated);
                }
                // Index 0 keeps the page beneath the page control. The immediate layout gives it
                // its frame before its appearance ends.
                root->insertSubview(next->view(), 0);
                root->setNeedsLayout();
                root->layoutIfNeeded();
                if (onShow) {
                    next->endAppearanceTransition();
                }
            }
            // didMove is sent even when this controller's view is not loaded and the page's view
            // was not added.
            next->didMove(this);
        }
    }
    refreshPageControl();
    if (completion) {
        // Completion always gets true and runs synchronously, before this call returns.
        completion(true);
    }
}

bool PageViewController::userSwipe(PageNavigationDirection direction) {
    return turn(direction);
}

bool PageViewController::turn(PageNavigationDirection direction) {
    auto source = dataSource();
    // With no data source (or one already released) or no page on show, nothing turns.
    if (!source || !current_) {
        return false;
    }
    auto next = direction == PageNavigationDirection::forward
                    ? source->viewControllerAfter(*this, current_)
                    : source->viewControllerBefore(*this, current_);
    if (!next) {
        return false;
    }
    setViewControllers({next}, direction, true);
    return true;
}

void PageViewController::refreshPageControl() {
    if (!pageControl_) {
        return;
    }
    auto source = dataSource();
    const long count = source ? source->presentationCount(*this) : 0;
    pageControl_->setHidden(count <= 0);
    pageControl_->numberOfPages = count;
    // The index is asked for only when there are dots to mark; otherwise it is 0.
    pageControl_->currentPage = source && count > 0 ? source->presentationIndex(*this) : 0;
    if (auto root = viewIfLoaded()) {
        root->setNeedsLayout();
    }
}

void PageViewController::layoutContainedViews() {
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    const graphics::Rect b = root->bounds();
    const bool dots = pageControl_ && !pageControl_->isHidden();
    // Example: a 600-high view with dots visible gives a 580-high page, with the control at y 580
    // and 20 high. A hidden control is still framed, just below a full-height page.
    const double pageHeight = dots ? b.height() - kPageControlHeight : b.height();
    if (pageControl_) {
        pageControl_->setFrame(
            graphics::Rect(b.x(), b.y() + pageHeight, b.width(), kPageControlHeight));
    }
    if (current_) {
        if (auto page = current_->viewIfLoaded()) {
            page->setFrame(graphics::Rect(b.x(), b.y(), b.width(), pageHeight));
        }
    }
}

}  // namespace platform::ui
