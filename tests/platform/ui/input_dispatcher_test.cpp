// The one input path: touches hit-tested to recognizers and controls, drags scroll, the
// wheel scrolls, keys and text reach the first responder.

#include "platform/ui/input_dispatcher.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/refresh_control.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/search_bar.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace platform::ui {
namespace {

// Each test starts from a window filling a 390 by 844 phone screen and a scroll view whose content
// can move from offset 0 to 1000 - 400 = 600; the tap recognizer on it records where each tap
// lands, so a test can see whether a touch reached it or something in front of it.
class InputDispatcherTest : public testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        window = std::make_shared<Window>(graphics::Rect{0, 0, 390, 844});
        Application::shared().setWindow(window);
        // A scroll view below a strip of plain view, 1000 points of content in 400.
        scroll = std::make_shared<ScrollView>(graphics::Rect{0, 100, 390, 400});
        scroll->setContentSize({390, 1000});
        // The recognizer reports its location in the scroll view's own coordinates, which is why
        // the jitter case compares it with convertFromWindow of the lift point.
        scroll->addGestureRecognizer(std::make_shared<GestureRecognizer>(
            GestureKind::tap, [this](GestureRecognizer& tap) { taps.push_back(tap.location()); }));
        window->addSubview(scroll);
    }

    // A finger, a tenth of a second per event.
    void press(graphics::Point point) { input.touch({TouchPhase::began, point, time += 0.1}); }
    // press, move and release each step the shared clock 0.1 s forward before sending, so a
    // gesture built from them has increasing times without the test passing any.
    void move(graphics::Point point) { input.touch({TouchPhase::moved, point, time += 0.1}); }
    bool release(graphics::Point point) {
        return input.touch({TouchPhase::ended, point, time += 0.1});
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::vector<graphics::Point> taps;
    InputDispatcher input;
    // Only grows; tests add a whole second before each separate gesture so its events come later
    // than those of the one before.
    double time = 0;
};

TEST_F(InputDispatcherTest, DragsScrollWithinTheContentAndShortMovesAreTaps) {
    struct Case {
        graphics::Point from, to;
        double offset;  // afterwards, from 0
        std::size_t taps;
    };
    // Worked numbers: 400 to 250 moves the content up 150; 150 to -900 asks for 1050 but the
    // offset stops at 600; 400 to 397 and 100 to 103 is too short to scroll and becomes a tap; y
    // 50 is above the scroll view, which starts at 100.
    const Case cases[] = {
        {{100, 400}, {100, 250}, 150, 0},   // up by 150: the content follows the finger
        {{100, 400}, {100, 500}, 0, 0},     // down at the top: nothing beyond the start
        {{100, 150}, {100, -900}, 600, 0},  // far up: stops at the content's end
        {{100, 400}, {103, 397}, 0, 1},     // a jitter is a tap at the press
        {{100, 50}, {100, 0}, 0, 0},        // starts outside the scroll view: nothing scrolls
    };
    // Offset and taps go back to zero for each case, so every expected value is measured from the
    // top and from no earlier tap.
    for (const auto& c : cases) {
        scroll->setContentOffset({0, 0});
        taps.clear();
        input.drag(c.from, c.to, time += 1);
        EXPECT_EQ(scroll->contentOffset().y, c.offset) << c.from.y << " -> " << c.to.y;
        ASSERT_EQ(taps.size(), c.taps);
        if (!taps.empty()) {
            EXPECT_EQ(taps.front(), scroll->convertFromWindow(c.to)) << "where the finger lifts";
        }
    }

    // A drag stays with its view when the pointer leaves it, in steps.
    scroll->setContentOffset({0, 0});
    // 450 to 20 is 430 points, under the 600 limit, even though y 20 lies above the scroll view by
    // the last move and the lift.
    press({100, 450});
    move({100, 300});
    move({100, 20});
    release({100, 20});
    EXPECT_EQ(scroll->contentOffset().y, 430);

    // With scrolling off, the same 150-point drag leaves the offset where the stepped drag put it.
    scroll->setScrollEnabled(false);
    input.drag({100, 450}, {100, 300}, time += 1);
    EXPECT_EQ(scroll->contentOffset().y, 430);
}

// A pan recognizer on the strip records its velocity only when its state is ended, so each case
// reads the speed reported at the lift.
TEST_F(InputDispatcherTest, ADragsSpeedIsTheFingersOverItsLastSamples) {
    // A pan over the strip above the scroll view; its speed where the finger lifts.
    auto strip = std::make_shared<View>(graphics::Rect{0, 0, 390, 100});
    std::optional<graphics::Point> released;
    strip->addGestureRecognizer(
        std::make_shared<GestureRecognizer>(GestureKind::pan, [&](GestureRecognizer& pan) {
            if (pan.state() == GestureState::ended) {
                released = pan.velocity();
            }
        }));
    window->addSubview(strip);
    struct Case {
        const char* what;
        double stepSeconds;  // between moves of 10 points up
        double heldStill;    // from the last move to the lift, where the last move ended
        double fastest;      // the vertical speed is at most this (points a second)
        double slowest;      // and at least this
    };
    // Eight moves of 10 points up: at 0.016 s each that is 10 / 0.016 = 625 points a second
    // upward, inside -700 to -500; at 0.05 s it is 200, inside -250 to -100; held 0.3 s before
    // lifting, the speed must be exactly 0.
    const Case cases[] = {
        {"a flick lifting a frame after its last move", 0.016, 0.016, -500, -700},
        {"a flick lifting at its last move", 0.016, 0, -500, -700},
        {"a slow drag", 0.05, 0.02, -100, -250},
        {"a drag held still before the lift", 0.016, 0.3, 0, 0},
    };
    for (const auto& c : cases) {
        released.reset();
        double at = time += 1;
        input.touch({TouchPhase::began, {100, 90}, at});
        double y = 90;
        // The finger goes from y 90 to y 10, so every move stays inside the 100-point strip.
        for (int step = 0; step < 8; ++step) {
            input.touch({TouchPhase::moved, {100, y -= 10}, at += c.stepSeconds});
        }
        // The lift repeats the last move's point, so any speed left at the lift comes only from
        // the earlier samples and the time held still.
        input.touch({TouchPhase::ended, {100, y}, at + c.heldStill});
        ASSERT_TRUE(released) << c.what;
        EXPECT_LE(released->y, c.fastest) << c.what;
        EXPECT_GE(released->y, c.slowest) << c.what;
        // Every move is straight up, so no horizontal speed may appear.
        EXPECT_EQ(released->x, 0) << c.what;
    }
}

// Two notches scroll twice kPointsPerNotch; minus five from there clamps to 0 and a hundred clamps
// to 600; at y 50 the pointer is above the scroll view and the wheel reports it unused.
TEST_F(InputDispatcherTest, TheWheelScrollsTheViewUnderThePointer) {
    EXPECT_TRUE(input.wheel({100, 300}, {0, 2}));
    EXPECT_EQ(scroll->contentOffset().y, 2 * InputDispatcher::kPointsPerNotch);
    EXPECT_TRUE(input.wheel({100, 300}, {0, -5}));
    EXPECT_EQ(scroll->contentOffset().y, 0) << "never above the start";
    EXPECT_TRUE(input.wheel({100, 300}, {0, 100}));
    EXPECT_EQ(scroll->contentOffset().y, 600) << "never beyond the end";
    EXPECT_FALSE(input.wheel({100, 50}, {0, 1})) << "nothing scrolls outside";
    EXPECT_TRUE(taps.empty());
}

// The table spans y 100 to 800 in the window; its refresh control sends valueChanged only when a
// pull is let go beyond the control's height.
TEST_F(InputDispatcherTest, PullingATableDownFarEnoughRefreshes) {
    auto table = std::make_shared<TableView>(graphics::Rect{0, 100, 390, 700});
    auto refresh = std::make_shared<RefreshControl>();
    int pulls = 0;
    refresh->addAction([&](Control&) { ++pulls; }, controlEventValueChanged);
    table->setRefreshControl(refresh);
    window->addSubview(table);

    // A 30-point pull is not enough: no action, the offset returns to 0 and the control stays
    // hidden.
    input.drag({100, 200}, {100, 230}, time += 1);
    EXPECT_EQ(pulls, 0) << "a short pull";
    EXPECT_EQ(table->contentOffset().y, 0) << "a short pull springs back";
    EXPECT_TRUE(refresh->isHidden());
    // Pulled far, then partly back: what is left is still enough. The list follows the
    // finger and uncovers the control above it.
    press({100, 200});
    // 150 points down takes the offset below minus the control's height and shows it.
    move({100, 350});
    EXPECT_LT(table->contentOffset().y, -refresh->frame().height());
    EXPECT_FALSE(refresh->isHidden());
    move({100, 300});
    // Moving back 50 points leaves a pull between 0 and -150, yet the release still counts it.
    const double pulledTo = table->contentOffset().y;
    EXPECT_GT(pulledTo, -150);
    EXPECT_LT(pulledTo, 0);
    release({100, 300});
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    // While it refreshes the list rests below the control's spinner.
    EXPECT_EQ(table->contentOffset().y, -refresh->frame().height());
    EXPECT_FALSE(refresh->isHidden());
    // After layout the control sits directly above the content, its bottom edge at y 0.
    table->layoutIfNeeded();
    EXPECT_EQ(refresh->frame().maxY(), 0);

    // Ending the refresh gives back the offset and the top inset the spinner used, and hides the
    // control again.
    refresh->endRefreshing();
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(refresh->isHidden());
    EXPECT_EQ(table->contentInset().top, 0);
}

// The button sits inside the scroll view, so a touch on it is also the start of a possible drag.
TEST_F(InputDispatcherTest, AButtonActsOnTouchUpInsideUnlessADragTakesTheTouch) {
    auto button = std::make_shared<Button>(graphics::Rect{20, 20, 100, 44});
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, controlEventTouchUpInside);
    scroll->addSubview(button);  // at (20, 120) in the window

    press({50, 140});
    EXPECT_TRUE(button->isHighlighted());
    // 140 to 20 is a 120-point move: the scroll view takes the touch, the highlight goes and the
    // offset becomes 120 with no action.
    move({50, 20});
    EXPECT_FALSE(button->isHighlighted()) << "the scroll view took the drag";
    release({50, 20});
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(scroll->contentOffset().y, 120);

    scroll->setContentOffset({0, 0});
    // A tap on the button goes to the button first, so the scroll view's tap recognizer records
    // nothing.
    EXPECT_TRUE(input.tap({50, 140}, time += 1));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(taps.empty()) << "the button is deeper than the scroll view's recognizer";

    // Disabled, the button no longer takes the touch, and the tap falls through to the recognizer
    // behind it.
    button->setEnabled(false);
    EXPECT_TRUE(input.tap({50, 140}, time += 1)) << "the scroll view's recognizer has it";
    EXPECT_EQ(pressed, 1);
}

// A switch, a slider and a segmented control each send valueChanged; sent records which class sent
// it, in order.
TEST_F(InputDispatcherTest, ControlsFollowTheFinger) {
    auto toggle = std::make_shared<Switch>(graphics::Rect{20, 600, 51, 31});
    auto slider = std::make_shared<Slider>(graphics::Rect{20, 700, 228, 31});  // track 200
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"a", "b", "c"});
    segments->setFrame({0, 760, 300, 32});
    std::vector<std::string> sent;
    for (const std::shared_ptr<Control>& control :
         std::vector<std::shared_ptr<Control>>{toggle, slider, segments}) {
        control->addAction([&sent](Control& c) { sent.push_back(c.className()); },
                           controlEventValueChanged);
        window->addSubview(control);
    }

    // The switch spans x 20 to 71 and y 600 to 631, so (40, 615) is inside it.
    input.tap({40, 615}, time += 1);
    EXPECT_TRUE(toggle->isOn());
    // Dragging left turns it off and sends; the second drag left finds it already off and sends
    // nothing, leaving two entries.
    input.drag({60, 615}, {20, 615}, time += 1);
    EXPECT_FALSE(toggle->isOn()) << "dragged off";
    input.drag({20, 615}, {10, 615}, time += 1);
    EXPECT_FALSE(toggle->isOn()) << "already off: nothing to send";
    EXPECT_EQ(sent, (std::vector<std::string>{"Switch", "Switch"}));

    sent.clear();
    // 34 to 134 is 100 points of the 200-point track, so the value becomes 0.5.
    input.drag({34, 715}, {134, 715}, time += 1);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "Slider");
    input.drag({134, 715}, {900, 715}, time += 1);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "never past the end";

    sent.clear();
    // Three equal segments across 300 points are 100 wide, so "c" is found in the third, 200 to
    // 300.
    ASSERT_TRUE(input.locate("c"));
    input.tap(*input.locate("c"), time += 1);
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    // x 20 lies in the first segment, and the two taps give two value changes.
    input.tap({20, 770}, time += 1);
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
    EXPECT_EQ(sent.size(), 2u);

    // A fixed width moves the segments where they are drawn; a picture's segment is known by
    // its accessibility label.
    segments->setWidth(200, 0);
    // With the first segment fixed at 200 points, the other two share the last 100: 200 to 250 and
    // 250 to 300.
    segments->setTitle(std::nullopt, 2);
    segments->setAccessibilityLabel("waves", 2);
    input.tap({150, 770}, time += 1);
    EXPECT_EQ(segments->selectedSegmentIndex(), 0) << "still inside the wide first segment";
    // The third segment's centre is x (250 + 300) / 2 = 275 and y 760 + 32 / 2 = 776.
    ASSERT_EQ(input.locate("waves"), (graphics::Point{275, 776}));
    input.tap(*input.locate("waves"), time += 1);
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
}

// locate returns the centre of the named view only when it is visible and no view added later lies
// over that point.
TEST_F(InputDispatcherTest, TapLabelFindsTheFrontmostUncoveredViewByItsName) {
    auto below = std::make_shared<Button>(graphics::Rect{0, 600, 100, 44});
    below->setAccessibilityLabel("Go");
    // The cover spans y 590 to 690, over the whole button, 600 to 644, but not the label at 700 to
    // 720.
    auto cover = std::make_shared<View>(graphics::Rect{0, 590, 200, 100});
    auto label = std::make_shared<Label>(graphics::Rect{0, 700, 100, 20});
    label->setText("Read me");
    window->addSubview(below);
    window->addSubview(label);
    EXPECT_EQ(input.locate("Go"), (graphics::Point{50, 622}));
    // Added last, the cover is in front of the button, and locate then finds no point for "Go".
    window->addSubview(cover);
    EXPECT_FALSE(input.locate("Go")) << "covered";
    EXPECT_EQ(input.locate("Read me"), (graphics::Point{50, 710}));
    label->setHidden(true);
    EXPECT_FALSE(input.locate("Read me"));
    EXPECT_FALSE(input.locate("Nowhere"));
    // The hidden label and the window behind it have no action or recognizer, so the tap reports
    // it unused.
    EXPECT_FALSE(input.tap({50, 710}, time += 1)) << "a plain view takes no tap";
}

// The spinner's items are laid out once, then replaced with no layout after, so locate must find
// the new button without a draw.
TEST_F(InputDispatcherTest, ABarsNewCustomItemIsFoundBeforeAnythingDrewTheBar) {
    // A screen swaps its bar items (a spinner, then its buttons back) while nothing draws.
    auto screen = std::make_shared<ViewController>();
    auto navigation = NavigationController::create(screen);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto spinner = std::make_shared<View>(graphics::Rect{0, 0, 29, 20});
    auto filter = std::make_shared<Button>(graphics::Rect{0, 0, 29, 25});
    filter->setAccessibilityLabel("Filter");
    int filtered = 0;
    filter->addAction([&](Control&) { ++filtered; }, controlEventTouchUpInside);
    screen->navigationItem().leftBarButtonItems = {std::make_shared<BarButtonItem>(spinner)};
    window->layoutIfNeeded();
    screen->navigationItem().leftBarButtonItems = {std::make_shared<BarButtonItem>(filter)};
    // locate returns a window point, which tap then uses as it stands.
    const auto at = input.locate("Filter");
    ASSERT_TRUE(at);
    EXPECT_TRUE(input.tap(*at, time += 1));
    EXPECT_EQ(filtered, 1);
}

// The long press and the tap recognizer are both on the scroll view; a long press must give only
// the long press.
TEST_F(InputDispatcherTest, ALongPressGoesToItsRecognizerBeforeTheTapAndItsControl) {
    int longPresses = 0;
    scroll->addGestureRecognizer(
        std::make_shared<GestureRecognizer>(GestureKind::longPress, [&](GestureRecognizer& press) {
            longPresses += press.state() == GestureState::began ? 1 : 0;
        }));
    // longPress counts once, at the began state, whatever later states the recognizer reports.
    EXPECT_TRUE(input.longPress({100, 300}, time += 1));
    EXPECT_EQ(longPresses, 1);
    EXPECT_TRUE(taps.empty());
    // Held, but not long enough: a tap.
    press({100, 300});
    input.hold(time + 0.2);
    release({100, 300});
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(taps.size(), 1u);
}

// Records every text the search bar reports, and counts presses of its search button.
class Field : public SearchBarDelegate {
  public:
    void searchBarTextDidChange(SearchBar&, const std::string& text) override {
        changes.push_back(text);
    }
    void searchBarSearchButtonClicked(SearchBar&) override { ++searches; }
    std::vector<std::string> changes;
    int searches = 0;
};

// Text and keys go to the field that is first responder; when none is, text reports itself unused.
TEST_F(InputDispatcherTest, TypingGoesToTheFieldTappedAndTabMovesOn) {
    auto first = std::make_shared<SearchBar>(graphics::Rect{0, 520, 390, 56});
    auto second = std::make_shared<SearchBar>(graphics::Rect{0, 600, 390, 56});
    auto delegate = std::make_shared<Field>();
    first->setDelegate(delegate);
    window->addSubview(first);
    window->addSubview(second);

    // Before any tap no field edits, so text returns false and nothing changes.
    EXPECT_FALSE(input.text("x")) << "no field is being edited";
    input.tap({100, 540}, time += 1);
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(input.text("Zürich"));
    // Each backspace takes a whole character: "Zürich" to "Züric" to "Züri", even though ü takes
    // more than one byte.
    EXPECT_TRUE(input.key(Key::backspace));
    EXPECT_TRUE(input.key(Key::backspace));
    EXPECT_EQ(first->text(), "Züri") << "whole characters go";
    EXPECT_TRUE(input.key(Key::returnKey));
    // Every edit reports the whole text, one entry per change; Return counts as one search.
    EXPECT_EQ(delegate->changes, (std::vector<std::string>{"Zürich", "Züric", "Züri"}));
    EXPECT_EQ(delegate->searches, 1);

    // Tab moves editing from the first field to the one after it in the window.
    EXPECT_TRUE(input.key(Key::tab));
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_TRUE(second->isFirstResponder());
    input.text("b");
    EXPECT_EQ(second->text(), "b");
    // Tapping the first field again ends the second field's editing, so only one field is first
    // responder.
    input.tap({100, 540}, time += 1);
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_FALSE(second->isFirstResponder()) << "one field at a time";
    EXPECT_TRUE(input.key(Key::escape));
    EXPECT_FALSE(first->isFirstResponder());
}

// Tapping the scroll view makes it the list the arrow keys scroll, 40 points a press: two downs
// give 80 and one up gives 40.
TEST_F(InputDispatcherTest, ArrowKeysScrollTheListLastTouched) {
    input.tap({100, 300}, time += 1);
    EXPECT_TRUE(input.key(Key::down));
    EXPECT_TRUE(input.key(Key::down));
    EXPECT_EQ(scroll->contentOffset().y, 80);
    EXPECT_TRUE(input.key(Key::up));
    EXPECT_EQ(scroll->contentOffset().y, 40);
}

// Adds a root view controller on a visible window, so tests can present over it.
class PresentingTest : public InputDispatcherTest {
  protected:
    void SetUp() override {
        InputDispatcherTest::SetUp();
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ViewController> root;
};

/// Keeps a popover a popover on the phone.
class KeepPopover : public PresentationControllerDelegate {
  public:
    // Answering none keeps the popover style when the screen's traits would otherwise change it.
    ModalPresentationStyle adaptivePresentationStyle(PresentationController&,
                                                     const graphics::TraitCollection&) override {
        return ModalPresentationStyle::none;
    }
};

// The popover hangs from a 10-point rect on the root's view, far from (5, 5), which is then
// outside it.
TEST_F(PresentingTest, ATouchOutsideAPopoverDismissesItAndGoesNoFurther) {
    auto popover = std::make_shared<ViewController>();
    auto keep = std::make_shared<KeepPopover>();
    popover->setModalPresentationStyle(ModalPresentationStyle::popover);
    popover->presentationController()->setDelegate(keep);
    popover->setPreferredContentSize({200, 200});
    popover->popoverPresentationController()->setSourceRect({150, 400, 10, 10});
    popover->popoverPresentationController()->setSourceView(root->view());
    root->present(popover, false);
    window->layoutIfNeeded();
    ASSERT_EQ(root->presentedViewController(), popover);
    ASSERT_EQ(popover->presentationController()->adaptivePresentationStyle(),
              ModalPresentationStyle::popover);
    // The touch outside both closes the popover and goes no further: the scroll view behind
    // records no tap.
    EXPECT_TRUE(input.tap({5, 5}, time += 1));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(taps.empty());
}

/// Closes its own presentation on Escape, as a picker in front does.
class ClosesOnEscape : public View {
  public:
    // Holds its controller weakly, so a view inside that controller does not keep it alive.
    explicit ClosesOnEscape(std::weak_ptr<ViewController> owner) : owner_(std::move(owner)) {}
    bool canBecomeFirstResponder() const override { return true; }
    bool isFirstResponder() const override { return first_; }
    bool becomeFirstResponder() override {
        first_ = true;
        return true;
    }
    // Handles only Escape, and only while its controller still exists and agrees to be dismissed;
    // otherwise the key is reported unhandled.
    bool keyPressed(Key key) override {
        auto owner = owner_.lock();
        return key == Key::escape && owner && owner->dismissAsUser();
    }

  private:
    std::weak_ptr<ViewController> owner_;
    bool first_ = false;
};

// Sheets are stacked: lower over root, then a second over lower; Escape must close only the
// frontmost.
TEST_F(PresentingTest, OneEscapeLeavesTheSheetInFrontAndNoMore) {
    auto lower = std::make_shared<ViewController>();
    root->present(lower, false);
    // A sheet whose search field is being edited: one Escape ends the editing and the sheet.
    auto edited = std::make_shared<ViewController>();
    auto field = std::make_shared<SearchBar>(graphics::Rect{0, 0, 390, 56});
    edited->view()->addSubview(field);
    lower->present(edited, false);
    // Tapping the field's centre makes it first responder, so the Escape goes to it first.
    input.tap(testing::centreInWindow(*field), time += 1);
    ASSERT_TRUE(field->isFirstResponder());
    // The one Escape both ends the editing and dismisses the sheet holding the field.
    EXPECT_TRUE(input.key(Key::escape));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(lower->presentedViewController());
    EXPECT_EQ(root->presentedViewController(), lower) << "the sheet below stays";

    // A view that closes its own sheet with Escape closes that one only.
    auto picker = std::make_shared<ViewController>();
    // The view gets its controller before it is added, so its Escape handler can reach it.
    auto keys = std::make_shared<ClosesOnEscape>(picker);
    picker->view()->addSubview(keys);
    lower->present(picker, false);
    // Made first responder directly, so the Escape reaches this view before anything else.
    keys->becomeFirstResponder();
    EXPECT_TRUE(input.key(Key::escape));
    EXPECT_FALSE(lower->presentedViewController());
    EXPECT_EQ(root->presentedViewController(), lower);
}

// An alert with a default and a cancel action; each records its title when chosen.
TEST_F(PresentingTest, EscapeChoosesAnAlertsCancelAction) {
    auto alert = AlertController::make("Title", "Message", AlertControllerStyle::alert);
    std::vector<std::string> chosen;
    for (auto [title, style] : {std::pair{"OK", AlertActionStyle::defaultStyle},
                                std::pair{"Cancel", AlertActionStyle::cancel}}) {
        alert->addAction(AlertAction::make(
            title, style, [&chosen](AlertAction& action) { chosen.push_back(*action.title()); }));
    }
    root->present(alert, false);
    // (5, 5) is outside the alert, but unlike the popover the alert stays and no action runs.
    input.tap({5, 5}, time += 1);
    EXPECT_TRUE(chosen.empty()) << "a touch outside an alert chooses nothing";
    EXPECT_EQ(root->presentedViewController(), alert);
    // Escape picks the cancel action and dismisses the alert; a second Escape finds nothing to
    // close.
    EXPECT_TRUE(input.key(Key::escape));
    EXPECT_EQ(chosen, std::vector<std::string>{"Cancel"});
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(input.key(Key::escape)) << "nothing left to dismiss";
}

TEST_F(PresentingTest, TapLabelReachesAnAlertsAction) {
    auto alert = AlertController::make("Title", "Message", AlertControllerStyle::alert);
    std::vector<std::string> chosen;
    alert->addAction(
        AlertAction::make("Proceed", AlertActionStyle::defaultStyle,
                          [&chosen](AlertAction& action) { chosen.push_back(*action.title()); }));
    root->present(alert, false);
    // An alert's action is found by its title, which gives a point tap can use.
    const auto centre = input.locate("Proceed");
    ASSERT_TRUE(centre);
    EXPECT_TRUE(input.tap(*centre, time += 1));
    EXPECT_EQ(chosen, std::vector<std::string>{"Proceed"});
}

}  // namespace
}  // namespace platform::ui
