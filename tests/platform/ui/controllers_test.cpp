// Controllers: lifecycle order, presentation and dismissal, popovers, containers,
// storyboards and segues, traits, alerts.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/view_search.hpp"
#include "platform/ui/window.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;
using Log = std::vector<std::string>;

// Tests view-controller behaviour through `Recorder`, a controller that appends "name.event"
// strings to a log it shares with the fixture. Each test can then compare the exact order of
// callbacks across several controllers against one expected list. The fixture's `show` puts a root
// controller in a new key window and clears the log, so expectations start after the root has
// appeared. The tests cover view loading, modal presentation and dismissal, sheet chains, popover
// placement and adaptation, and navigation, tab and split containers. They also cover storyboard
// scenes and segues, trait propagation, bar appearance proxies and alerts. Small delegate classes
// answer or record container callbacks so tests can both steer and observe them.
class Recorder : public ViewController {
  public:
    // The name doubles as the title, which navigation bars, back buttons, tab items and segue log
    // entries read.
    Recorder(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }
    // Logs before calling the base, which creates the view, so "loadView" precedes "viewDidLoad".
    void loadView() override {
        add("loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { add("viewDidLoad"); }
    void awakeFromNib() override { add("awakeFromNib"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override {
        // `isMovingFromParent` separates leaving a container, as in the back-swipe pop, from
        // merely being covered.
        add(isMovingFromParent() ? "willDisappear(moving)" : "willDisappear");
    }
    void viewDidDisappear(bool) override { add("didDisappear"); }
    // Layout passes are counted rather than logged, so however many run, they do not disturb the
    // ordered log.
    void viewDidLayoutSubviews() override { ++layouts; }
    void traitCollectionDidChange(
        const std::optional<graphics::TraitCollection>& previous) override {
        // "(from light)" is logged only when a previous collection exists and was light, which
        // lets the trait test prove a light-to-dark change.
        add(previous && previous->userInterfaceStyle == graphics::UserInterfaceStyle::light
                ? "traits(from light)"
                : "traits");
    }
    void prepare(StoryboardSegue& segue, const std::any& sender) override {
        add("prepare " + segue.identifier() + " -> " + segue.destination()->title().value_or(""));
        // The pointer form of `any_cast` returns null on a type mismatch instead of throwing, so
        // an int sender is kept and any other sender, such as a view, becomes -1.
        preparedSender = std::any_cast<int>(&sender) ? std::any_cast<int>(sender) : -1;
    }
    // Consulted for user-triggered segues; the storyboard test turns it off to see `triggerSegue`
    // refuse.
    bool shouldPerformSegue(const std::string&, const std::any&) override { return allowSegues; }

    int layouts = 0;
    // Starts at 0, which differs from both the expected 42 and the -1 used for non-int senders.
    int preparedSender = 0;
    bool allowSegues = true;

  private:
    // The name prefix keeps interleaved events from several controllers apart in the one shared
    // log.
    void add(const std::string& event) { log_->push_back(name_ + "." + event); }
    std::string name_;
    // Shared with the fixture, so every `Recorder` one test makes writes into the same vector in
    // call order.
    std::shared_ptr<Log> log_;
};

class ControllersTest : public UiTest {
  protected:
    std::shared_ptr<Recorder> make(const std::string& name) {
        return std::make_shared<Recorder>(name, log);
    }
    // Clearing after `makeKeyAndVisible` drops the root's load and appearance entries, so tests
    // see only what follows.
    std::shared_ptr<Window> show(const std::shared_ptr<ViewController>& root) {
        auto window = std::make_shared<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log->clear();
        return window;
    }
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(ControllersTest, ViewLoadsOnceOnFirstAccessAndAppearsInTheWindow) {
    auto a = make("A");
    // Construction logs nothing, since `setTitle` does not load the view.
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log->empty());
    auto window = std::make_shared<Window>();
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    // Showing the window loads the root's view on demand and runs both appearance callbacks.
    EXPECT_EQ(*log, (Log{"A.loadView", "A.viewDidLoad", "A.willAppear", "A.didAppear"}));
    EXPECT_EQ(a->view()->frame(), window->bounds());
    EXPECT_GT(a->layouts, 0);
    EXPECT_EQ(a->appearState(), AppearState::appeared);
    (void)a->view();
    EXPECT_EQ(log->size(), 4u);
}

TEST_F(ControllersTest, FullScreenPresentationHidesThePresenterAndDismissalRestoresIt) {
    auto a = make("A");
    auto window = show(a);
    auto b = make("B");
    b->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    // Full-screen style hides the presenter, so A's disappearance interleaves with B's appearance
    // and the completion runs only after both finish.
    a->present(b, true, [&] { log->push_back("presented"); });
    EXPECT_EQ(*log, (Log{"B.loadView", "B.viewDidLoad", "B.willAppear", "A.willDisappear",
                         "B.didAppear", "A.didDisappear", "presented"}));
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    // A full-screen presentation puts B's view straight into the window.
    EXPECT_EQ(b->view()->superview(), window);
    EXPECT_EQ(window->topPresentedViewController(), b);

    // The host already presents: a second presentation is refused without completion.
    bool refused = true;
    // A's slot is taken by B, so this presentation is refused and its completion is not called.
    a->present(make("C"), false, [&] { refused = false; });
    EXPECT_TRUE(refused);

    log->clear();
    b->dismiss(true, [&] { log->push_back("dismissed"); });
    // Dismissal mirrors presentation: B's disappearance interleaves with A reappearing, and the
    // completion comes last.
    EXPECT_EQ(*log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear",
                         "dismissed"}));
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_FALSE(b->presentingViewController());
    EXPECT_FALSE(b->view()->superview());

    // With nothing to dismiss the completion still runs.
    bool ran = false;
    // Nothing is presented any more, yet the completion is still run.
    a->dismiss(false, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(ControllersTest, SheetsLeaveThePresenterOnShowAndDismissingTheBaseDismissesTheChain) {
    auto a = make("A");
    auto window = show(a);
    auto b = make("B");
    auto c = make("C");
    a->present(b, true);
    b->present(c, true);
    // Sheets leave their presenter on screen, so A gets no `willDisappear` even under two stacked
    // sheets.
    EXPECT_EQ(std::count(log->begin(), log->end(), "A.willDisappear"), 0);
    EXPECT_EQ(b->presentationController()->adaptivePresentationStyle(),
              ModalPresentationStyle::pageSheet);
    log->clear();
    // Dismissing from the base tears the chain down from the top, C before B; A gets no appearance
    // calls because it was never hidden.
    a->dismiss(true);
    EXPECT_EQ(*log,
              (Log{"C.willDisappear", "C.didDisappear", "B.willDisappear", "B.didDisappear"}));
    EXPECT_EQ(window->topPresentedViewController(), a);
}

TEST_F(ControllersTest, ASheetShadesTheScreenBehindItUntilItGoes) {
    auto a = make("A");
    auto window = show(a);
    a->view()->setBackgroundColor(graphics::Color::white());
    // What shows of the presenter above the sheet: its top edge.
    const auto topEdge = [&] {
        const auto picture = Renderer::render(*window, 1);
        return picture ? graphics::Bitmap::fromImage(*picture).pixel(200, 20)
                       : graphics::Bitmap::Pixel{};
    };
    const auto before = topEdge();
    auto b = make("B");
    a->present(b, false);
    const auto shaded = topEdge();
    // The first channel of the sample darkens while B is shown, which is how the shade is
    // detected.
    EXPECT_LT(shaded[0], before[0]) << "the screen behind reads as behind";
    // A touch there still reaches the sheet's presentation, not the shade.
    EXPECT_EQ(window->hitTest({200, 20}), a->view());
    a->dismiss(false);
    // After dismissal the sample must match the first one exactly, so no shade is left behind.
    EXPECT_EQ(topEdge(), before);
}

TEST_F(ControllersTest, ChildrenPresentFromTheirContainer) {
    auto a = make("A");
    auto nav = NavigationController::create(a);
    auto window = show(nav);
    auto b = make("B");
    a->present(b, false);
    // A presentation asked of a child is routed to its container: `nav` becomes the presenter, yet
    // A still reports B as presented.
    EXPECT_EQ(nav->presentedViewController(), b);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), nav);
    EXPECT_EQ(nav->visibleViewController(), b);
}

TEST_F(ControllersTest, AChildThatDefinesAContextDismissesThePresentationItIsIn) {
    // A picker in a presented navigation stack, presenting over itself where it presents.
    auto root = make("Root");
    auto window = show(root);
    auto picker = make("Picker");
    picker->setDefinesPresentationContext(true);
    auto nav = NavigationController::create(picker);
    root->present(nav, false);
    // The picker defines the presentation context and reports root as its presenter, even though
    // `nav` was the controller presented.
    EXPECT_EQ(picker->presentingViewController(), root);
    picker->dismiss(false);
    // Dismissing from the picker removes the whole presented navigation stack.
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(picker->presentingViewController());
}

// Returning `none` keeps a popover from adapting, as the kept case shows; `allow` gates user
// dismissal and `didDismiss` counts delegate notifications.
class PopoverDelegate : public PresentationControllerDelegate {
  public:
    ModalPresentationStyle adaptivePresentationStyle(PresentationController&,
                                                     const graphics::TraitCollection&) override {
        return answer;
    }
    bool presentationControllerShouldDismiss(PresentationController&) override { return allow; }
    void presentationControllerDidDismiss(PresentationController&) override { ++didDismiss; }
    ModalPresentationStyle answer = ModalPresentationStyle::none;
    bool allow = true;
    int didDismiss = 0;
};

TEST_F(ControllersTest, PopoversAdaptOnPhonesUnlessTheDelegateKeepsThem) {
    auto a = make("A");
    auto window = show(a);
    auto source = std::make_shared<View>(graphics::Rect(100, 200, 40, 30));
    a->view()->addSubview(source);
    auto delegate = std::make_shared<PopoverDelegate>();

    auto kept = make("Kept");
    kept->setModalPresentationStyle(ModalPresentationStyle::popover);
    kept->setPreferredContentSize({200, 100});
    auto popover = kept->popoverPresentationController();
    ASSERT_TRUE(popover);
    popover->setSourceView(source);
    popover->setSourceRect(source->bounds());
    popover->setPermittedArrowDirections(popoverArrowUp);
    popover->setDelegate(delegate);
    a->present(kept, true);
    // With the delegate answering `none`, the popover keeps its own style instead of adapting.
    EXPECT_EQ(popover->adaptivePresentationStyle(), ModalPresentationStyle::popover);
    EXPECT_EQ(popover->arrowDirection(), popoverArrowUp);
    EXPECT_EQ(kept->view()->frame().size, (graphics::Size{200, 100}));
    // In the root view the source spans y 200 to 230, so a frame starting at or below 230 sits
    // under it, matching the up arrow.
    EXPECT_GE(kept->view()->frame().y(), 230);   // below its source
    EXPECT_TRUE(kept->view()->clipsToBounds());  // content wider than the popover stays inside
    kept->dismiss(false);

    auto adapted = make("Adapted");
    adapted->setModalPresentationStyle(ModalPresentationStyle::popover);
    // Without a delegate, a popover on the default idiom adapts to full screen.
    a->present(adapted, true);
    EXPECT_EQ(adapted->presentationController()->adaptivePresentationStyle(),
              ModalPresentationStyle::fullScreen);
}

TEST_F(ControllersTest, APopoverStandsBesideItsAnchorOnTheSideWithRoom) {
    // The phone's screen is 390 x 844; a popover of 300 x 400 goes where it fits whole,
    // never over the anchor, and its arrow points at the anchor.
    struct Case {
        const char* what;
        graphics::Rect anchor;
        unsigned expectedArrow;
    };
    // The edge buttons sit mid-screen, so sideways arrows are expected: the right-edge button
    // leaves 335 points to its left and the left-edge button 335 to its right, both wider than
    // 300.
    const Case cases[] = {
        {"room below", {100, 100, 40, 40}, popoverArrowUp},
        {"room above only", {100, 700, 40, 40}, popoverArrowDown},
        {"a button at the right edge, mid-screen", {335, 400, 45, 45}, popoverArrowRight},
        {"a button at the left edge, mid-screen", {10, 400, 45, 45}, popoverArrowLeft},
    };
    for (const auto& c : cases) {
        auto a = make("A");
        auto window = show(a);
        auto source = std::make_shared<View>(c.anchor);
        a->view()->addSubview(source);
        auto shown = make("Shown");
        shown->setModalPresentationStyle(ModalPresentationStyle::popover);
        shown->setPreferredContentSize({300, 400});
        auto popover = shown->popoverPresentationController();
        popover->setSourceView(source);
        popover->setSourceRect(source->bounds());
        // Without this delegate's `none` answer, the popover would adapt to full screen, as in the
        // previous test.
        const auto keepsPopover = std::make_shared<PopoverDelegate>();
        popover->setDelegate(keepsPopover);
        a->present(shown, false);
        const graphics::Rect frame = shown->view()->frame();
        EXPECT_EQ(popover->arrowDirection(), c.expectedArrow) << c.what;
        EXPECT_FALSE(frame.intersects(c.anchor)) << c.what;
        const graphics::Rect screen = window->bounds();
        EXPECT_TRUE(frame.minX() >= screen.minX() && frame.maxX() <= screen.maxX() &&
                    frame.minY() >= screen.minY() && frame.maxY() <= screen.maxY())
            << c.what;
        ASSERT_TRUE(popover->arrowTip()) << c.what;
        // Insetting by -1 grows the anchor one point on each side, so a tip resting on the
        // anchor's edge counts as inside.
        EXPECT_TRUE(c.anchor.insetBy(-1, -1).contains(*popover->arrowTip())) << c.what;
        EXPECT_TRUE(shown->view()->backgroundColor()) << c.what << ": drawn as one box";
        shown->dismiss(false);
    }
}

TEST_F(ControllersTest, APopoverWithoutArrowStandsOverTheMiddleOfItsAnchor) {
    // The screen is 390 x 844; the popover 300 x 400 is kept 8 points inside it.
    struct Case {
        const char* what;
        std::optional<graphics::Rect> anchor;
        graphics::Point expectedOrigin;
    };
    // Origins centre the box on the anchor, or on the screen when there is none, then clamp it 8
    // points inside. With no anchor: ((390−300)/2, (844−400)/2) = (45, 222). For the corner
    // button: centring gives (210, 610), clamped to (390−8−300, 844−8−400) = (82, 436).
    const Case cases[] = {
        {"no anchor: the middle of the screen", std::nullopt, {45, 222}},
        {"a wide pane low on the screen", graphics::Rect{0, 400, 390, 400}, {45, 400}},
        {"a button in a corner: kept on the screen", graphics::Rect{340, 790, 40, 40}, {82, 436}},
    };
    for (const auto& c : cases) {
        auto a = make("A");
        auto window = show(a);
        auto shown = make("Shown");
        shown->setModalPresentationStyle(ModalPresentationStyle::popover);
        shown->setPreferredContentSize({300, 400});
        auto popover = shown->popoverPresentationController();
        // A mask of 0 permits no arrow, which selects the centred placement and leaves `arrowTip`
        // empty.
        popover->setPermittedArrowDirections(0);
        const auto keepsPopover = std::make_shared<PopoverDelegate>();
        popover->setDelegate(keepsPopover);
        if (c.anchor) {
            auto source = std::make_shared<View>(*c.anchor);
            a->view()->addSubview(source);
            popover->setSourceView(source);
            popover->setSourceRect(source->bounds());
        }
        a->present(shown, false);
        EXPECT_EQ(shown->view()->frame(),
                  graphics::Rect(c.expectedOrigin.x, c.expectedOrigin.y, 300, 400))
            << c.what;
        EXPECT_FALSE(popover->arrowTip()) << c.what;
        shown->dismiss(false);
    }
}

TEST_F(ControllersTest, OnlyUserDismissalsReachTheDelegate) {
    auto a = make("A");
    auto window = show(a);
    auto delegate = std::make_shared<PopoverDelegate>();
    auto sheet = make("Sheet");
    sheet->presentationController()->setDelegate(delegate);
    a->present(sheet, true);
    sheet->dismiss(true);
    // A dismissal in code does not notify the delegate.
    EXPECT_EQ(delegate->didDismiss, 0);

    // The same sheet can be presented again after being dismissed.
    a->present(sheet, true);
    delegate->allow = false;
    // A simulated user dismissal asks `presentationControllerShouldDismiss` first; a refusal
    // returns false and leaves the sheet presented.
    EXPECT_FALSE(sheet->presentationController()->simulateUserDismissal());
    EXPECT_EQ(a->presentedViewController(), sheet);
    delegate->allow = true;
    EXPECT_TRUE(sheet->presentationController()->simulateUserDismissal());
    // The allowed user dismissal notifies the delegate exactly once.
    EXPECT_EQ(delegate->didDismiss, 1);
    EXPECT_FALSE(a->presentedViewController());
}

class RefusingGestureDelegate : public GestureRecognizerDelegate {
  public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

TEST_F(ControllersTest, NavigationPushPopAndTheBackSwipe) {
    auto a = make("A");
    auto nav = NavigationController::create(a);
    auto window = show(nav);
    auto b = make("B");
    b->navigationItem().setRightBarButtonItem(
        std::make_shared<BarButtonItem>(BarButtonSystemItem::done));
    nav->pushViewController(b, true);
    // Pushing loads B first; A's disappearance then interleaves with B's appearance.
    EXPECT_EQ(*log, (Log{"B.loadView", "B.viewDidLoad", "A.willDisappear", "B.willAppear",
                         "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    // Bar texts come from controller titles: B's title for the top item and A's for the back
    // button.
    EXPECT_EQ(nav->navigationBar()->topItem()->title, "B");
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "A");
    // B's view starts at the navigation bar's bottom edge, not under the bar.
    EXPECT_EQ(b->view()->frame().y(), nav->navigationBar()->frame().maxY());

    log->clear();
    auto refusing = std::make_shared<RefusingGestureDelegate>();
    nav->interactivePopGestureRecognizer()->setDelegate(refusing);
    // The delegate refuses to let the gesture begin, so no pop happens and B stays on top.
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->recognize());
    EXPECT_EQ(nav->topViewController(), b);
    // An empty delegate removes the refusal, and the swipe then pops B with the "moving" variant
    // of `willDisappear`.
    nav->interactivePopGestureRecognizer()->setDelegate({});
    EXPECT_TRUE(nav->interactivePopGestureRecognizer()->recognize());
    EXPECT_EQ(*log,
              (Log{"B.willDisappear(moving)", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(b->parent());
    // With only the root left, popping returns null.
    EXPECT_FALSE(nav->popViewController(true));  // the root stays
}

class TabDelegate : public TabBarControllerDelegate {
  public:
    // Refuses only controllers titled "Locked".
    bool shouldSelect(TabBarController&, ViewController& vc) override {
        return vc.title() != "Locked";
    }
    void didSelect(TabBarController&, ViewController& vc) override {
        // The navigation controller wrapping List has no title, so a tap on tab 0 records
        // "untitled".
        selected.push_back(vc.title().value_or("untitled"));
    }
    std::vector<std::string> selected;
};

TEST_F(ControllersTest, TabBarSelectsByTapThroughItsDelegateAndInCodeWithoutIt) {
    auto list = make("List");
    auto map = make("Map");
    auto locked = make("Locked");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({NavigationController::create(list), map, locked});
    auto delegate = std::make_shared<TabDelegate>();
    tabs->setDelegate(delegate);
    auto window = show(tabs);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    map->tabBarItem()->badgeValue = "3";

    EXPECT_TRUE(tabs->tapTab(1));
    // The tap loads Map only now; List's disappearance interleaves with Map's appearance.
    EXPECT_EQ(*log, (Log{"List.willDisappear", "Map.loadView", "Map.viewDidLoad", "Map.willAppear",
                         "List.didDisappear", "Map.didAppear"}));
    // The delegate refuses "Locked", so the tap fails and selection stays on index 1.
    EXPECT_FALSE(tabs->tapTab(2));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tabs->setSelectedIndex(0);
    // Selecting from code neither asks nor notifies the delegate, so only the earlier tap is
    // recorded.
    EXPECT_EQ(delegate->selected, (std::vector<std::string>{"Map"}));  // not for code
    EXPECT_EQ(tabs->tabBar()->items().size(), 3u);
    EXPECT_EQ(tabs->tabBar()->items()[1]->badgeValue, "3");
    auto selectedItem = tabs->tabBar()->selectedItem();
    ASSERT_TRUE(selectedItem);
    EXPECT_EQ(selectedItem->title, "List");

    // Tapping the selected stack takes it back to its root.
    auto nav = std::static_pointer_cast<NavigationController>(tabs->selectedViewController());
    nav->pushViewController(make("Detail"), false);
    // Tapping the tab already selected pops its stack back to the root and still reports the
    // selection.
    tabs->tapTab(0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(delegate->selected, (std::vector<std::string>{"Map", "untitled"}));
}

class SplitDelegate : public SplitViewControllerDelegate {
  public:
    void willChangeTo(SplitViewController&, SplitDisplayMode mode) override {
        modes.push_back(mode);
    }
    std::vector<SplitDisplayMode> modes;
};

TEST_F(ControllersTest, SplitViewShowsDetailBesideOnTabletsAndPushesWhenCollapsed) {
    // Switches to the tablet idiom, which gives the split view room for two columns.
    useIdiom(core::DeviceIdiom::tablet);
    auto master = NavigationController::create(make("Master"));
    auto split = std::make_shared<SplitViewController>();
    split->setViewControllers({master, make("Empty")});
    auto delegate = std::make_shared<SplitDelegate>();
    split->setDelegate(delegate);
    auto window = show(split);
    EXPECT_FALSE(split->isCollapsed());
    // Upright, the detail alone; the button brings the master out over it and puts it away.
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::secondaryOnly);
    EXPECT_EQ(master->appearState(), AppearState::disappeared);
    split->displayModeButtonItem()->tap();
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::oneOverSecondary);
    EXPECT_EQ(master->appearState(), AppearState::appeared);
    EXPECT_EQ(master->view()->frame().x(), 0);
    split->displayModeButtonItem()->tap();
    EXPECT_EQ(master->appearState(), AppearState::disappeared);
    // The button changes only `displayMode`; `preferredDisplayMode` stays automatic.
    EXPECT_EQ(split->preferredDisplayMode(), SplitDisplayMode::automatic);

    // On its side, both columns; a floating master goes with the turn.
    split->displayModeButtonItem()->tap();
    window->turnDevice(DeviceTurn::left);
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::oneBesideSecondary);
    EXPECT_EQ(master->appearState(), AppearState::appeared);
    auto detail = make("Detail");
    split->showDetailViewController(detail);
    EXPECT_EQ(split->secondaryViewController(), detail);
    EXPECT_EQ(detail->appearState(), AppearState::appeared);
    // An x beyond 300 shows the detail sits to the right of the visible master column.
    EXPECT_GT(detail->view()->frame().x(), 300);
    // Upright again, the master is hidden and the delegate heard every change.
    window->turnDevice(DeviceTurn::right);
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::secondaryOnly);
    EXPECT_EQ(master->appearState(), AppearState::disappeared);
    // The five modes come from two button taps, the third tap, the left turn and the right turn.
    EXPECT_EQ(delegate->modes,
              (std::vector<SplitDisplayMode>{
                  SplitDisplayMode::oneOverSecondary, SplitDisplayMode::secondaryOnly,
                  SplitDisplayMode::oneOverSecondary, SplitDisplayMode::oneBesideSecondary,
                  SplitDisplayMode::secondaryOnly}));

    // A compact width collapses to the primary stack.
    graphics::TraitCollection compact = window->windowTraits();
    // A compact horizontal size class collapses the split; `showDetailViewController` then pushes
    // onto the master's navigation stack.
    compact.horizontalSizeClass = graphics::SizeClass::compact;
    window->setWindowTraits(compact);
    EXPECT_TRUE(split->isCollapsed());
    auto other = make("Other");
    split->showDetailViewController(other);
    EXPECT_EQ(master->topViewController(), other);
}

TEST_F(ControllersTest, StoryboardScenesAndSeguesRunPrepareBeforeShowing) {
    // The factory runs on each instantiation, which is followed by `awakeFromNib`; an unregistered
    // scene identifier gives null.
    Storyboard::registerScene("Storyboard7", "detail", [this] { return make("Detail"); });
    auto made = Storyboard("Storyboard7").instantiateViewController("detail");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->storyboardName(), "Storyboard7");
    EXPECT_EQ(*log, (Log{"Detail.awakeFromNib"}));
    EXPECT_FALSE(Storyboard::instantiate("Storyboard7", "missing"));

    // The destination is built through the scene factory, so "Detail.awakeFromNib" is logged
    // before the source's `prepare`.
    Storyboard::registerSegue<Recorder>("detailViewSegue", SegueKind::show, [] {
        return Storyboard::instantiate("Storyboard7", "detail");
    });
    auto list = make("List");
    auto nav = NavigationController::create(list);
    auto window = show(nav);
    // The int sender reaches `prepare` as 42; a show segue inside a navigation stack pushes the
    // destination.
    EXPECT_TRUE(list->performSegue("detailViewSegue", 42));
    EXPECT_EQ(log->front(), "Detail.awakeFromNib");
    EXPECT_EQ((*log)[1], "List.prepare detailViewSegue -> Detail");
    EXPECT_EQ(list->preparedSender, 42);
    EXPECT_EQ(nav->topViewController()->title(), "Detail");

    // A user-triggered segue asks first; an unknown one ends the process naming it.
    list->allowSegues = false;
    // `triggerSegue` asks `shouldPerformSegue`, which now returns false, so nothing is shown.
    EXPECT_FALSE(list->triggerSegue("detailViewSegue"));
    // `EXPECT_DEATH` runs the call in a child process and matches the message it ends with.
    EXPECT_DEATH(list->performSegue("noSuchSegue"), "has no segue \"noSuchSegue\"");
    // Segues of one controller only.
    list->registerSegue("settingsPopoverSegue", SegueKind::popover,
                        [this] { return make("Settings"); });
    nav->popToRootViewController(false);
    // The sender is a view, not an int, so `preparedSender` becomes -1; the popover is presented
    // by `nav`, `list`'s container.
    EXPECT_TRUE(list->performSegue("settingsPopoverSegue", std::shared_ptr<View>(list->view())));
    EXPECT_EQ(nav->presentedViewController()->title(), "Settings");
    EXPECT_EQ(nav->presentedViewController()->modalPresentationStyle(),
              ModalPresentationStyle::popover);
}

TEST_F(ControllersTest, TraitChangesReachEveryController) {
    auto a = make("A");
    auto nav = NavigationController::create(a);
    auto window = show(nav);
    auto b = make("B");
    nav->present(b, false);
    log->clear();
    window->setUserInterfaceStyle(graphics::UserInterfaceStyle::dark);
    // The change reaches both the child in the stack and the presented controller, each with light
    // as its previous style.
    EXPECT_EQ(*log, (Log{"A.traits(from light)", "B.traits(from light)"}));
    EXPECT_EQ(a->traitCollection().userInterfaceStyle, graphics::UserInterfaceStyle::dark);
}

TEST_F(ControllersTest, BarAppearanceProxiesApplyToNewBarsAndItemAppearanceWins) {
    // The proxy is shared state, set before the controller is created so that the new bar picks it
    // up.
    NavigationBar::appearance().barTintColor = graphics::Color::named("navBarTint");
    auto nav = NavigationController::create(make("A"));
    EXPECT_EQ(nav->navigationBar()->barTintColor()->name(), "navBarTint");
    EXPECT_EQ(nav->navigationBar()->effectiveAppearance().backgroundColor->name(), "navBarTint");
    NavigationBarAppearance look;
    look.configureWithOpaqueBackground();
    look.backgroundColor = graphics::Color::named("whiteOrBlack");
    // The item's own appearance takes over from the proxy once `refreshBars` is called.
    nav->topViewController()->navigationItem().standardAppearance = look;
    nav->refreshBars();
    EXPECT_EQ(nav->navigationBar()->effectiveAppearance().backgroundColor->name(), "whiteOrBlack");
}

TEST_F(ControllersTest, AlertActionsRunAfterTheAlertIsDismissed) {
    auto root = make("Root");
    auto window = show(root);
    auto alert =
        AlertController::make("Update", "A new version is available", AlertControllerStyle::alert);
    std::vector<std::string> ran;
    alert->addAction(AlertAction::make("Later", AlertActionStyle::cancel,
                                       [&](AlertAction& a) { ran.push_back(*a.title()); }));
    auto update = AlertAction::make("Update", AlertActionStyle::defaultStyle, [&](AlertAction& a) {
        // Records whether the alert was still presented when this handler ran.
        ran.push_back(*a.title() +
                      (root->presentedViewController() ? " while shown" : " after dismissal"));
    });
    alert->addAction(update);
    root->present(alert, true);
    EXPECT_EQ(root->presentedViewController(), alert);
    EXPECT_EQ(alert->actionTitles(), (std::vector<std::string>{"Later", "Update"}));
    // Unlike a full-screen presentation, the alert leaves its presenter appeared.
    EXPECT_EQ(root->appearState(), AppearState::appeared);  // an alert does not hide its presenter
    EXPECT_TRUE(alert->tapAction(1));
    // The handler ran only after the alert had been dismissed.
    EXPECT_EQ(ran, (std::vector<std::string>{"Update after dismissal"}));
    EXPECT_FALSE(root->presentedViewController());

    // The alert's own buttons choose actions too; disabled actions cannot be chosen.
    root->present(alert, false);
    update->setEnabled(false);
    // A disabled action cannot be chosen by title.
    EXPECT_FALSE(alert->tapAction("Update"));
    auto later = ViewSearch::all<Button>(alert->view());
    ASSERT_EQ(later.size(), 2u);
    // Buttons come in the order the actions were added, so the first one is "Later".
    EXPECT_TRUE(later[0]->tap());
    EXPECT_EQ(ran.back(), "Later");
    // An index with no matching action is refused.
    EXPECT_FALSE(alert->tapAction(5));
}

}  // namespace
}  // namespace platform::ui
