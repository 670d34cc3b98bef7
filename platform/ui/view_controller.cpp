/*
 * Each controller loads its root view lazily, tracks an appear/disappear state and passes every
 * transition on to the children on show, and keeps a tree of parent and child controllers. A
 * controller presents at most one other controller through its presentation host. present() adapts
 * the requested style to the host's traits, frames the presented view in the host's window, adds a
 * shade behind sheets or an arrow beside popovers (kept in one static map keyed by the presented
 * controller), and then runs the appearance transitions of both sides. dismissPresented() first
 * clears anything presented above, then removes the views and the decor before ending the
 * transitions. Segues come from this controller's own table or from the storyboard, pass through
 * prepare(), and then show, present or embed the destination.
 */
#include "platform/ui/view_controller.hpp"

#include <algorithm>
#include <map>

#include "platform/core/fatal_error.hpp"
#include "platform/core/log.hpp"
#include "platform/core/thread_check.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/class_name.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/sheet_presentation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {
namespace {

// Alpha of the black shade laid over the window behind a sheet.
constexpr double kSheetBackdropAlpha = 0.4;

/// The shade between each sheet on show and the screen it was presented over, so that nothing
/// of that screen reads as part of the sheet, or the arrow of a popover on show. The window
/// owns each; this finds it again.
std::map<const ViewController*, std::weak_ptr<View>>& sheetBackdrops() {
    // One map serves both kinds of decor: a sheet's entry holds its shade and a popover's entry
    // holds its arrow, so a presented controller has at most one entry.
    static std::map<const ViewController*, std::weak_ptr<View>> backdrops;
    // Every lookup drops the entries whose view is gone, so the raw controller pointers that
    // remain as keys always belong to decor that is still alive.
    std::erase_if(backdrops, [](const auto& entry) { return entry.second.expired(); });
    return backdrops;
}

/// The arrow of a popover on show: a triangle in the popover's colour from the edge of the
/// popover to the point of its anchor, so that one sees what the popover belongs to.
class PopoverArrowView : public View {
  public:
    // With interaction off, hitTest passes over the arrow and touches reach what lies beneath it,
    // and VoiceOver skips it.
    PopoverArrowView() {
        setUserInteractionEnabled(false);
        setIsAccessibilityElement(false);
    }
    std::string className() const override { return "PopoverArrow"; }

    /// Spans the arrow from the popover's frame to the tip (window coordinates).
    void place(const graphics::Rect& popover, graphics::Point tip, unsigned direction,
               graphics::Color fill) {
        // The arrow's base is 26 points wide. Example: direction up, tip (100, 50), popover minY
        // 70 gives the frame (87, 50, 26, 20), which spans from the tip down to the popover's top
        // edge.
        constexpr double kHalfBase = 13;
        direction_ = direction;
        fill_ = fill;
        switch (direction) {
            case popoverArrowUp:
                setFrame({tip.x - kHalfBase, tip.y, 2 * kHalfBase, popover.minY() - tip.y});
                break;
            case popoverArrowDown:
                setFrame(
                    {tip.x - kHalfBase, popover.maxY(), 2 * kHalfBase, tip.y - popover.maxY()});
                break;
            case popoverArrowLeft:
                setFrame({tip.x, tip.y - kHalfBase, popover.minX() - tip.x, 2 * kHalfBase});
                break;
            // Any direction other than up, down or left is placed as a right-pointing arrow,
            // running from the popover's right edge out to the tip.
            default:
                setFrame(
                    {popover.maxX(), tip.y - kHalfBase, tip.x - popover.maxX(), 2 * kHalfBase});
                break;
        }
        // Counts a display request so the renderer draws the new direction and colour.
        setNeedsDisplay();
    }

    void draw(graphics::GraphicsContext& context, const graphics::Rect&) override {
        const graphics::Rect b = bounds();
        context.setFillColor(fill_);
        context.beginPath();
        switch (direction_) {
            case popoverArrowUp:
                // The apex sits at the tip and the base runs one point past the bounds into the
                // popover's edge. The other cases mirror this one.
                context.moveTo({b.midX(), b.minY()});
                context.addLineTo({b.maxX(), b.maxY() + 1});
                context.addLineTo({b.minX(), b.maxY() + 1});
                break;
            case popoverArrowDown:
                context.moveTo({b.midX(), b.maxY()});
                context.addLineTo({b.minX(), b.minY() - 1});
                context.addLineTo({b.maxX(), b.minY() - 1});
                break;
            case popoverArrowLeft:
                context.moveTo({b.minX(), b.midY()});
                context.addLineTo({b.maxX() + 1, b.minY()});
                context.addLineTo({b.maxX() + 1, b.maxY()});
                break;
            default:
                context.moveTo({b.maxX(), b.midY()});
                context.addLineTo({b.minX() - 1, b.maxY()});
                context.addLineTo({b.minX() - 1, b.minY()});
                break;
        }
        context.closePath();
        context.fillPath();
    }

  private:
    unsigned direction_ = popoverArrowUp;
    graphics::Color fill_ = graphics::Color::systemBackground();
};

/// Gives a popover on show its box and arrow: the content's own background, or the
/// popover's, or the system's, with rounded corners and a hairline edge.
void dressPopover(ViewController& presented, View& window) {
    // Neither call loads anything: there is no popover controller unless the style is popover, and
    // no view unless it is already loaded.
    auto popover = presented.popoverPresentationController();
    auto view = presented.viewIfLoaded();
    if (!popover || !view) {
        return;
    }
    // A background the content set for itself is kept; only a view without one takes the popover's
    // colour or the system colour.
    if (!view->backgroundColor()) {
        view->setBackgroundColor(
            popover->backgroundColor().value_or(graphics::Color::systemBackground()));
    }
    view->layer().cornerRadius = 10;
    view->layer().borderWidth = 0.5;
    view->layer().borderColor = graphics::Color::separator();
    // operator[] inserts an empty entry the first time a popover is dressed. decor is a reference
    // into the map, which stays valid across inserts, so assigning to it below records the new
    // arrow.
    auto& decor = sheetBackdrops()[&presented];
    auto arrow = std::dynamic_pointer_cast<PopoverArrowView>(decor.lock());
    const auto& tip = popover->arrowTip();
    const unsigned direction = popover->arrowDirection();
    // Without a tip or a known direction, an arrow already made is only hidden. It stays in the
    // window and is shown again by a later call.
    if (!tip || direction == 0 || direction == popoverArrowUnknown) {
        if (arrow) {
            arrow->setHidden(true);
        }
        return;
    }
    // The arrow is added to the window after the popover's view, so it is drawn above the popover.
    if (!arrow) {
        arrow = std::make_shared<PopoverArrowView>();
        window.addSubview(arrow);
        decor = arrow;
    }
    arrow->setHidden(false);
    arrow->place(view->frame(), *tip, direction,
                 view->backgroundColor().value_or(graphics::Color::systemBackground()));
}

// These styles take the presenter off screen, so present() runs the presenter's disappearance and
// dismissal runs its reappearance.
bool coversPresenter(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::fullScreen ||
           style == ModalPresentationStyle::currentContext;
}

// automatic counts as a sheet because present() turns it into pageSheet. The same test chooses the
// sheet presentation controller.
bool isSheet(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::automatic ||
           style == ModalPresentationStyle::pageSheet || style == ModalPresentationStyle::formSheet;
}

// Returns the first controller of type T found while walking from start up through its parents,
// start included; a null start gives null.
template <class T>
std::shared_ptr<T> nearest(const ViewController* start) {
    for (auto vc = start ? std::const_pointer_cast<ViewController>(start->shared_from_this())
                         : nullptr;
         vc; vc = vc->parent()) {
        if (auto match = std::dynamic_pointer_cast<T>(vc)) {
            return match;
        }
    }
    return nullptr;
}

}  // namespace

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

// The name comes from the runtime type, so each subclass reports its own name without overriding
// this.
std::string ViewController::className() const {
    return unqualifiedClassName(typeid(*this));
}

// View ------------------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
    RIRI_CHECK_MAIN_QUEUE();
    // loadingView_ stops the recursion when loadView() itself asks for view(): the inner call
    // returns null. If loadView() sets no view, a plain screen-sized view is used. viewDidLoad()
    // runs once the flag is down, and only on the load that made the view.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) {
            setView(std::make_shared<View>(graphics::Screen::main().bounds));
        }
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view's back link is cleared only if it still names this controller, since another
    // controller may have taken that view since. weak_from_this() is empty when no shared_ptr owns
    // this controller, and the view's link is then empty too.
    if (view_ && view_->controller_.lock().get() == this) {
        view_->controller_.reset();
    }
    view_ = std::move(view);
    if (view_) {
        view_->controller_ = weak_from_this();
    }
}

void ViewController::loadView() {
    // Unlike the fallback in view(), this default root view has the system background colour.
    auto root = std::make_shared<View>(graphics::Screen::main().bounds);
    root->setBackgroundColor(graphics::Color::systemBackground());
    setView(root);
}

graphics::TraitCollection ViewController::traitCollection() const {
    if (view_) {
        return view_->traitCollection();
    }
    // Until the view is loaded, the controller has only the current traits to go by.
    return graphics::TraitCollection::current();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A second call in the same direction does nothing, so a controller reached twice
        // (directly and through its parent) sees viewWillAppear only once. Appearing loads the
        // view first. The children are told after this controller's own callback.
        if (appearState_ == AppearState::appeared || appearState_ == AppearState::appearing) {
            return;
        }
        loadViewIfNeeded();
        appearState_ = AppearState::appearing;
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearState_ == AppearState::disappeared || appearState_ == AppearState::disappearing) {
            return;
        }
        appearState_ = AppearState::disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (const auto& child : childrenOnShow()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    // Only the outermost call, once every child is on show, lets the window turn for them.
    static int depth = 0;
    const bool appearing = appearState_ == AppearState::appearing;
    if (appearing) {
        appearState_ = AppearState::appeared;
        if (view_) {
            // Layout is settled before viewDidAppear, so that callback reads final frames.
            view_->layoutIfNeeded();
        }
        ++depth;
        viewDidAppear(transitionAnimated_);
    } else if (appearState_ == AppearState::disappearing) {
        appearState_ = AppearState::disappeared;
        ++depth;
        viewDidDisappear(transitionAnimated_);
    } else {
        // A controller that is not mid-transition is ignored, and so are its children.
        return;
    }
    for (const auto& child : childrenOnShow()) {
        child->endAppearanceTransition();
    }
    if (--depth == 0 && appearing && view_) {
        // The screen now on show may stand otherwise than the interface does.
        if (auto window = view_->window()) {
            window->settleOrientation();
        }
    }
}

void ViewController::willLayoutView() {
    viewWillLayoutSubviews();
    layoutContainedViews();
}

void ViewController::didLayoutView() {
    viewDidLayoutSubviews();
}

void ViewController::propagateTraitChange(
    const std::optional<graphics::TraitCollection>& previous) {
    traitCollectionDidChange(previous);
    // The loop walks a copy, so a callback that adds or removes a child does not break the
    // iteration. The presented controller is told only when it names this controller as its
    // presenter.
    for (const auto& child : std::vector(children_)) {
        child->propagateTraitChange(previous);
    }
    if (presented_ && presented_->presentingViewController().get() == this) {
        presented_->propagateTraitChange(previous);
    }
}

// Titles and items ----------------------------------------------------------------------

void ViewController::setTitle(std::optional<std::string> title) {
    // The tab bar item is updated only if it already exists. tabBarItem() copies the title when it
    // makes the item later, so either order ends with the same title.
    title_ = title;
    navigationItem_.title = title;
    if (tabBarItem_) {
        tabBarItem_->title = title;
    }
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->title = title_;
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    // tabBarController() starts its search at the parent, so this refreshes the enclosing tab bar
    // controller.
    if (auto tabs = tabBarController()) {
        tabs->refreshTabBar();
    }
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    toolbarItems_ = std::move(items);
    // Refreshes the nearest navigation controller that is not this controller itself.
    if (auto nav = navigationController(); nav && nav.get() != this) {
        nav->refreshBars();
    }
}

void ViewController::setPreferredContentSize(graphics::Size size) {
    // The parent hears of the change first; then a popover or form sheet on show is resized.
    preferredContentSize_ = size;
    if (auto p = parent()) {
        p->preferredContentSizeDidChange(*this);
    }
    refitPresentation();
}

unsigned ViewController::supportedInterfaceOrientations() const {
    // Tablets allow every orientation; other idioms allow all except upside down.
    return traitCollection().idiom == core::DeviceIdiom::tablet ? orientationAll
                                                                : orientationAllButUpsideDown;
}

void ViewController::refitPresentation(bool everyStyle) {
    // A popover or form sheet on show takes the new size and anchor.
    auto host = presenting_.lock();
    auto view = viewIfLoaded();
    auto window = view ? view->window() : nullptr;
    if (!host || !presentationController_ || !window || view->superview() != window) {
        return;
    }
    const auto style = presentationController_->adaptiveStyle_;
    if (everyStyle || style == ModalPresentationStyle::popover ||
        style == ModalPresentationStyle::formSheet) {
        view->setFrame(presentedFrame(*this, style, *window));
        if (style == ModalPresentationStyle::popover) {
            dressPopover(*this, *window);
        }
        window->layoutIfNeeded();
    }
}

// Containment ---------------------------------------------------------------------------

void ViewController::setParentInternal(const std::shared_ptr<ViewController>& parent) {
    parent_ = parent;
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    // Null, this controller itself, or a child it already holds is ignored. A child of another
    // parent gets willMove(nullptr) and didMove(nullptr) from that parent first. didMove(this) is
    // left to the caller, as the embed segue does, and the child's view is not added here.
    if (!child || child.get() == this || child->parent().get() == this) {
        return;
    }
    if (child->parent()) {
        child->willMove(nullptr);
        child->removeFromParent();
    }
    child->willMove(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParent() {
    auto p = parent();
    if (!p) {
        return;
    }
    // Holds a strong reference to this controller before it is erased from the parent's list,
    // which may have held the last one.
    auto self = shared_from_this();
    std::erase(p->children_, self);
    parent_.reset();
    didMove(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // A navigation controller's own navigationController is its enclosing one.
    auto start = std::dynamic_pointer_cast<const NavigationController>(shared_from_this())
                     ? parent()
                     : std::const_pointer_cast<ViewController>(shared_from_this());
    return nearest<NavigationController>(start.get());
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return nearest<TabBarController>(parent().get());
}

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
    return nearest<SplitViewController>(parent().get());
}

std::shared_ptr<ViewController> ViewController::visibleContentController() {
    return shared_from_this();
}

// Presentation --------------------------------------------------------------------------

void ViewController::setModalPresentationStyle(ModalPresentationStyle style) {
    // Only stores the style. presentationController() makes a controller of the matching kind the
    // next time it is asked.
    modalStyle_ = style;
}

std::shared_ptr<PresentationController> ViewController::presentationController() {
    // The presentation controller is rebuilt when none exists or its kind no longer fits the
    // style: popover, sheet (automatic, page or form sheet), or plain. Example: a delegate set
    // while the style is formSheet carries over when the style becomes popover. Only the delegate
    // is copied from the old controller.
    const bool wantPopover = modalStyle_ == ModalPresentationStyle::popover;
    const bool wantSheet = isSheet(modalStyle_);
    const bool havePopover = std::dynamic_pointer_cast<PopoverPresentationController>(
                                 presentationController_) != nullptr;
    const bool haveSheet =
        std::dynamic_pointer_cast<SheetPresentationController>(presentationController_) != nullptr;
    if (!presentationController_ || wantPopover != havePopover || wantSheet != haveSheet) {
        // Keep the delegate when the style changes after it was set.
        auto delegate = presentationController_ ? presentationController_->delegate_
                                                : std::weak_ptr<PresentationControllerDelegate>{};
        if (wantPopover) {
            presentationController_ =
                std::make_shared<PopoverPresentationController>(weak_from_this());
        } else if (wantSheet) {
            presentationController_ =
                std::make_shared<SheetPresentationController>(weak_from_this());
        } else {
            presentationController_ = std::make_shared<PresentationController>(weak_from_this());
        }
        presentationController_->delegate_ = delegate;
    }
    return presentationController_;
}

std::shared_ptr<PopoverPresentationController> ViewController::popoverPresentationController() {
    // Null unless the style is popover. No controller is made for another style.
    if (modalStyle_ != ModalPresentationStyle::popover) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<PopoverPresentationController>(presentationController());
}

bool ViewController::dismissAsUser() {
    if (!presentingViewController()) {
        return false;
    }
    auto presentation = presentationController();
    // Full-screen, current-context and custom presentations cannot be dismissed by the user's
    // gesture. Every other style is left to the presentation controller.
    switch (presentation->adaptivePresentationStyle()) {
        case ModalPresentationStyle::fullScreen:
        case ModalPresentationStyle::overFullScreen:
        case ModalPresentationStyle::currentContext:
        case ModalPresentationStyle::overCurrentContext:
        case ModalPresentationStyle::custom:
            return false;
        default:
            return presentation->simulateUserDismissal();
    }
}

std::shared_ptr<SheetPresentationController> ViewController::sheetPresentationController() {
    if (!isSheet(modalStyle_)) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<SheetPresentationController>(presentationController());
}

std::shared_ptr<ViewController> ViewController::presentationHost() const {
    // Climbs parents until it reaches one that defines a presentation context, or the root. The
    // flag is checked before climbing, so a controller that sets it is its own host.
    auto host = std::const_pointer_cast<ViewController>(shared_from_this());
    while (auto p = host->parent()) {
        if (host->definesPresentationContext_) {
            break;
        }
        host = p;
    }
    return host;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Asked of the host, so every child reports what its host presents.
    return presentationHost()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    // Past a child that defines a presentation context too (a picker in a presented
    // navigation stack): that child presents over itself, but was not presented itself.
    for (auto controller = std::const_pointer_cast<ViewController>(shared_from_this()); controller;
         controller = controller->parent()) {
        if (auto presenter = controller->presenting_.lock()) {
            return presenter;
        }
    }
    return nullptr;
}

graphics::Rect ViewController::presentedFrame(ViewController& presented,
                                              ModalPresentationStyle style, const Window& shown) {
    const graphics::Rect window = shown.bounds();
    // Regular width counts as a tablet, judged by this presenter's traits. Example: a compact
    // 390×844 window gives a page sheet of (0, 57, 390, 787). A 1024×1366 window gives (160, 40,
    // 704, 1326).
    const bool tablet = traitCollection().horizontalSizeClass == graphics::SizeClass::regular;
    switch (style) {
        case ModalPresentationStyle::popover: {
            graphics::Size content = presented.preferredContentSize();
            // An unset or non-positive preferred size gives 320×480. Without a popover controller,
            // the popover is centred in the window.
            if (content.width <= 0 || content.height <= 0) {
                content = {320, 480};
            }
            if (auto popover = presented.popoverPresentationController()) {
                return popover->frameInWindow(content, window, shown.safeAreaInsets());
            }
            return graphics::Rect(window.midX() - content.width / 2,
                                  window.midY() - content.height / 2, content.width,
                                  content.height);
        }
        case ModalPresentationStyle::formSheet:
            // A form sheet keeps its centred preferred size (540×620 by default) only in regular
            // width. In compact width it falls through and is framed like a page sheet.
            if (tablet) {
                graphics::Size content = presented.preferredContentSize();
                if (content.width <= 0 || content.height <= 0) {
                    content = {540, 620};
                }
                return graphics::Rect(window.midX() - content.width / 2,
                                      window.midY() - content.height / 2, content.width,
                                      content.height);
            }
            [[fallthrough]];
        case ModalPresentationStyle::automatic:
        case ModalPresentationStyle::pageSheet:
            if (tablet) {
                const double width = std::min(704.0, window.width());
                return graphics::Rect(window.midX() - width / 2, 40, width, window.height() - 40);
            }
            return graphics::Rect(0, 57, window.width(), window.height() - 57);
        default:
            // Full-screen and the other styles cover the whole window.
            return window;
    }
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             Completion completion) {
    RIRI_CHECK_MAIN_QUEUE();
    // Each refusal below returns without calling the completion.
    if (!controller) {
        return;
    }
    auto host = presentationHost();
    // A host presents only one controller at a time.
    if (host->presented_) {
        core::logWarning("ui", className(), " cannot present ", controller->className(),
                         ": it already presents ", host->presented_->className());
        return;
    }
    // Refused when the controller is already presented, is some controller's child, or is the host
    // itself.
    if (controller->presenting_.lock() || controller->parent() || controller.get() == host.get()) {
        core::logWarning("ui", controller->className(), " is already presented or has a parent");
        return;
    }

    // The style after adaptation to the presenter's environment.
    auto pc = controller->presentationController();
    // The presentation controller knows its presenter before the delegate is consulted.
    pc->presenting_ = host;
    ModalPresentationStyle style = controller->modalStyle_;
    const graphics::TraitCollection traits = host->traitCollection();
    // The delegate can set the popover's anchor before any adaptation happens.
    if (auto popover = std::dynamic_pointer_cast<PopoverPresentationController>(pc)) {
        if (auto d = pc->delegate()) {
            d->prepareForPopoverPresentation(*popover);
        }
    }
    // In compact width a popover or form sheet adapts. The delegate's choice is used; automatic
    // (also the answer with no delegate) turns a popover into fullScreen and a form sheet into
    // pageSheet, and none keeps the requested style.
    if (traits.horizontalSizeClass == graphics::SizeClass::compact &&
        (style == ModalPresentationStyle::popover || style == ModalPresentationStyle::formSheet)) {
        ModalPresentationStyle adapted = ModalPresentationStyle::automatic;
        if (auto d = pc->delegate()) {
            adapted = d->adaptivePresentationStyle(*pc, traits);
        }
        if (adapted == ModalPresentationStyle::automatic) {
            style = style == ModalPresentationStyle::popover ? ModalPresentationStyle::fullScreen
                                                             : ModalPresentationStyle::pageSheet;
        } else if (adapted != ModalPresentationStyle::none) {
            style = adapted;
        }
    }
    // automatic always ends as pageSheet, whether requested or adapted.
    if (style == ModalPresentationStyle::automatic) {
        style = ModalPresentationStyle::pageSheet;
    }
    // refitPresentation() and dismissAsUser() read this adapted style.
    pc->adaptiveStyle_ = style;

    // The links are set before the view loads, so viewDidLoad already sees its presenter.
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->beingPresented_ = true;

    auto presentedView = controller->view();
    // The view is framed and added only when the host's view is in a window. Otherwise the
    // controllers are linked and transitioned without anything being shown.
    if (auto hostView = host->viewIfLoaded()) {
        if (auto window = hostView->window()) {
            presentedView->setFrame(controller->presentedFrame(*controller, style, *window));
            if (style == ModalPresentationStyle::popover ||
                style == ModalPresentationStyle::formSheet) {
                // Nothing of a popover or sheet spills over what lies around it.
                presentedView->setClipsToBounds(true);
            }
            // The shade goes in before the presented view, so it lies beneath it. It follows the
            // window's size and takes no touches.
            if (isSheet(style)) {
                auto backdrop = std::make_shared<View>(window->bounds());
                backdrop->setBackgroundColor(
                    graphics::Color::black().withAlphaComponent(kSheetBackdropAlpha));
                backdrop->setAutoresizingMask(flexibleWidth | flexibleHeight);
                backdrop->setUserInteractionEnabled(false);
                backdrop->setIsAccessibilityElement(false);
                window->addSubview(backdrop);
                sheetBackdrops()[controller.get()] = backdrop;
            }
            window->addSubview(presentedView);
            if (style == ModalPresentationStyle::popover) {
                dressPopover(*controller, *window);
            }
            window->layoutIfNeeded();
        }
    }

    // The presenter is hidden only when it was on screen and the style covers it. hidPresenter_
    // tells the dismissal to bring it back. The order is: presented begins, presenter begins,
    // presented ends, presenter ends.
    const bool hostVisible = host->appearState_ == AppearState::appeared;
    const bool hides = hostVisible && coversPresenter(style);
    controller->hidPresenter_ = hides;
    controller->beginAppearanceTransition(true, animated);
    if (hides) {
        host->beginAppearanceTransition(false, animated);
    }
    controller->endAppearanceTransition();
    if (hides) {
        host->endAppearanceTransition();
    }
    // Everything has happened by now, so the completion runs synchronously.
    controller->beingPresented_ = false;
    if (completion) {
        completion();
    }
}

void ViewController::dismissPresented(bool animated) {
    // The local copy keeps the presented controller alive after presented_ is reset. The recursive
    // call stops at a host that presents nothing.
    auto presented = presented_;
    if (!presented) {
        return;
    }
    // Everything above goes first, without its own completion.
    presented->presentationHost()->dismissPresented(false);

    // Cleared at once, so a later dismissal of the same controller does not reveal the presenter a
    // second time.
    const bool reveals = presented->hidPresenter_;
    presented->hidPresenter_ = false;
    presented->beingDismissed_ = true;
    presented->beginAppearanceTransition(false, animated);
    if (reveals) {
        beginAppearanceTransition(true, animated);
    }
    // The view leaves the window before the links are cleared and before the disappearance ends.
    if (auto view = presented->viewIfLoaded()) {
        view->removeFromSuperview();
    }
    // extract removes the entry even if its shade or arrow no longer exists.
    if (auto entry = sheetBackdrops().extract(presented.get())) {
        if (auto backdrop = entry.mapped().lock()) {
            backdrop->removeFromSuperview();
        }
    }
    // Clearing every link, the presentation controller's included, lets the controller be
    // presented again; present() refuses any controller that still has a presenter.
    presented_.reset();
    presented->presenting_.reset();
    if (presented->presentationController_) {
        presented->presentationController_->presenting_.reset();
    }
    presented->endAppearanceTransition();
    if (reveals) {
        endAppearanceTransition();
    }
    presented->beingDismissed_ = false;
    // Last, so that what the presented controller kept outlives its disappearance callbacks.
    const auto kept = std::move(keptWithPresented_);
    // A moved-from vector is valid but unspecified, so clear() guarantees it is empty. The kept
    // objects are released when kept goes out of scope at the end of the function.
    keptWithPresented_.clear();
}

bool ViewController::keepWhilePresented(std::shared_ptr<const void> object) {
    // Keeps the object only while this controller's host is what its presenter presents now. It is
    // released when that presentation is dismissed. Otherwise nothing is kept and the result is
    // false.
    auto presenter = presentingViewController();
    if (!presenter || presenter->presented_ != presentationHost()) {
        return false;
    }
    presenter->keptWithPresented_.push_back(std::move(object));
    return true;
}

void ViewController::dismiss(bool animated, Completion completion) {
    RIRI_CHECK_MAIN_QUEUE();
    // Keeps this controller alive while the dismissal may drop the last reference to it.
    auto self = shared_from_this();
    auto host = presentationHost();
    // Dismisses whatever this controller's host presents, with everything above it. Failing that,
    // it dismisses the presentation this controller belongs to. The completion runs synchronously
    // even when there was nothing to dismiss.
    if (host->presented_) {
        host->dismissPresented(animated);
    } else if (auto presenter = presentingViewController()) {
        presenter->dismissPresented(animated);
    }
    if (completion) {
        completion();
    }
}

void ViewController::show(const std::shared_ptr<ViewController>& controller, const std::any&) {
    RIRI_CHECK_MAIN_QUEUE();
    // Pushes onto the nearest navigation controller with animation; without one, the controller is
    // presented.
    if (auto nav = navigationController()) {
        nav->pushViewController(controller, true);
    } else {
        present(controller, true);
    }
}

void ViewController::showDetailViewController(const std::shared_ptr<ViewController>& controller,
                                              const std::any& sender) {
    if (auto split = splitViewController()) {
        split->showDetailViewController(controller, sender);
    } else {
        show(controller, sender);
    }
}

// Segues --------------------------------------------------------------------------------

void ViewController::registerSegue(const std::string& identifier, SegueKind kind,
                                   ViewControllerFactory destination) {
    // Registering an identifier again replaces its earlier definition.
    segues_[identifier] = SegueDefinition{kind, std::move(destination)};
}

std::optional<SegueDefinition> ViewController::findSegue(const std::string& identifier) const {
    // A segue registered on this controller takes precedence over the storyboard's segue of the
    // same name for this class.
    if (auto it = segues_.find(identifier); it != segues_.end()) {
        return it->second;
    }
    return Storyboard::segue(className(), identifier);
}

bool ViewController::triggerSegue(const std::string& identifier, const std::any& sender) {
    // A veto from shouldPerformSegue means nothing is made or shown.
    if (!shouldPerformSegue(identifier, sender)) {
        return false;
    }
    return performSegue(identifier, sender);
}

bool ViewController::performSegue(const std::string& identifier, const std::any& sender) {
    RIRI_CHECK_MAIN_QUEUE();
    auto definition = findSegue(identifier);
    // A missing segue or one without a factory is fatal. A factory that returns null only logs a
    // warning and returns false.
    if (!definition || !definition->destination) {
        core::fatalError(className() + " has no segue \"" + identifier + "\"");
    }
    auto destination = definition->destination();
    if (!destination) {
        core::logWarning("ui", "segue \"", identifier, "\" made no destination");
        return false;
    }
    auto self = shared_from_this();
    if (definition->kind == SegueKind::popover) {
        // The style is set first so that a popover controller exists to anchor. A view sender
        // anchors the popover to its whole bounds and a bar button item anchors it to the item.
        // Any other sender leaves the anchor unset.
        destination->setModalPresentationStyle(ModalPresentationStyle::popover);
        if (auto popover = destination->popoverPresentationController()) {
            if (const auto* view = std::any_cast<std::shared_ptr<View>>(&sender)) {
                popover->setSourceView(*view);
                popover->setSourceRect((*view)->bounds());
            } else if (const auto* item = std::any_cast<std::shared_ptr<BarButtonItem>>(&sender)) {
                popover->setBarButtonItem(*item);
            }
        }
    }
    StoryboardSegue segue(identifier, self, destination, definition->kind);
    // prepare() sees the destination before it is shown, presented or embedded.
    prepare(segue, sender);
    switch (definition->kind) {
        case SegueKind::show:
            show(destination, sender);
            break;
        case SegueKind::showDetail:
            showDetailViewController(destination, sender);
            break;
        case SegueKind::presentModally:
        case SegueKind::popover:
            present(destination, true);
            break;
        case SegueKind::embed: {
            // The embedded child's view fills this controller's bounds and follows its size. The
            // child appears at once only if this controller is already on screen; otherwise it
            // appears with this controller's next transition.
            addChild(destination);
            auto childView = destination->view();
            childView->setFrame(view()->bounds());
            childView->setAutoresizingMask(flexibleWidth | flexibleHeight);
            view()->addSubview(childView);
            destination->didMove(this);
            if (appearState_ == AppearState::appeared) {
                destination->beginAppearanceTransition(true, false);
                destination->endAppearanceTransition();
            }
            break;
        }
    }
    return true;
}

}  // namespace platform::ui
