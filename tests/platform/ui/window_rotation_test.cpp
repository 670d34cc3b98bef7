// The window turning with the device and taking new sizes: which turns the interface
// follows, what controllers hear and in which order, and what lays out again.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/screen.hpp"
#include "platform/ui/interface_orientation.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/window.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

/// A screen that writes down what it hears of a turn, with the window's width at that moment.
class Turning : public ViewController, public RotationResponder {
  public:
    // orientations 0 means the controller reports the base class's supported set; log is held by
    // reference and must outlive the controller.
    explicit Turning(std::vector<std::string>& log, unsigned orientations = 0,
                     bool autorotates = true)
        : log_(log), orientations_(orientations), autorotates_(autorotates) {}

    unsigned supportedInterfaceOrientations() const override {
        return orientations_ != 0 ? orientations_
                                  : ViewController::supportedInterfaceOrientations();
    }
    bool shouldAutorotate() const override { return autorotates_; }
    // Logged before the window resizes, so the width recorded is the old one.
    void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double) override {
        log_.push_back("willRotate " +
                       std::string(isLandscape(orientation) ? "landscape" : "portrait") + " at " +
                       width());
    }
    // Runs after the window has its new size: after a left turn on a phone the log reads left 47
    // at 844.
    void viewSafeAreaInsetsDidChange() override {
        const auto insets = view()->safeAreaInsets();
        log_.push_back("safeArea left " + std::to_string(static_cast<int>(insets.left)) + " at " +
                       width());
    }
    // Notes only whether the height size class is compact, which a landscape phone reports.
    void traitCollectionDidChange(const std::optional<graphics::TraitCollection>&) override {
        log_.push_back(std::string("traits ") +
                       (traitCollection().verticalSizeClass == graphics::SizeClass::compact
                            ? "compact height"
                            : "regular height"));
    }

  private:
    // Gives "-" while no view is loaded or the view sits in no window.
    std::string width() const {
        auto window = viewIfLoaded() ? viewIfLoaded()->window() : nullptr;
        return window ? std::to_string(static_cast<int>(window->bounds().width())) : "-";
    }
    std::vector<std::string>& log_;
    unsigned orientations_;
    bool autorotates_;
};

class WindowRotationTest : public UiTest {
  protected:
    std::shared_ptr<Window> show(const std::shared_ptr<ViewController>& root) {
        auto window = std::make_shared<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Clearing the log after showing keeps out what the first appearance recorded, so each
        // check sees only the turn.
        log.clear();
        return window;
    }
    std::vector<std::string> log;
};

TEST_F(WindowRotationTest, TheInterfaceFollowsTheDeviceWhereTheDecidingControllerLetsIt) {
    using O = InterfaceOrientation;
    using T = DeviceTurn;
    struct Case {
        const char* name;
        core::DeviceIdiom idiom;
        unsigned orientations;  // 0: the platform's own
        bool autorotates;
        std::vector<T> turns;
        O orientation;
        graphics::Size size;
    };
    const auto phone = core::DeviceIdiom::phone;
    const auto tablet = core::DeviceIdiom::tablet;
    // Turning the device left shows the interface landscapeRight, and right shows landscapeLeft; a
    // phone never goes upside down, so two left turns leave it on its side and a third brings the
    // other side, while a tablet follows to portraitUpsideDown with its portrait size 820 by 1180.
    const Case cases[] = {
        {"phone turned left", phone, 0, true, {T::left}, O::landscapeRight, {844, 390}},
        {"phone turned right", phone, 0, true, {T::right}, O::landscapeLeft, {844, 390}},
        {"phone turned and back", phone, 0, true, {T::left, T::right}, O::portrait, {390, 844}},
        {"phone upside down stays on its side",
         phone,
         0,
         true,
         {T::left, T::left},
         O::landscapeRight,
         {844, 390}},
        {"phone on to its other side",
         phone,
         0,
         true,
         {T::left, T::left, T::left},
         O::landscapeLeft,
         {844, 390}},
        {"tablet upside down",
         tablet,
         0,
         true,
         {T::left, T::left},
         O::portraitUpsideDown,
         {820, 1180}},
        {"portrait only", phone, orientationPortrait, true, {T::left}, O::portrait, {390, 844}},
        {"no autorotation", tablet, orientationAll, false, {T::right}, O::portrait, {820, 1180}},
    };
    for (const auto& c : cases) {
        // useIdiom resets every process-wide piece before each case, so each window starts upright
        // with the idiom's sizes.
        useIdiom(c.idiom);
        auto window = show(std::make_shared<Turning>(log, c.orientations, c.autorotates));
        for (const auto turn : c.turns) {
            window->turnDevice(turn);
        }
        EXPECT_EQ(window->interfaceOrientation(), c.orientation) << c.name;
        // The window, the root controller's view and the main screen all take the new size, such
        // as 844 by 390 for a phone on its side.
        EXPECT_EQ(window->bounds().size, c.size) << c.name;
        EXPECT_EQ(window->rootViewController()->view()->frame().size, c.size) << c.name;
        EXPECT_EQ(graphics::Screen::main().bounds.size, c.size) << c.name;
    }
}

TEST_F(WindowRotationTest, ControllersHearTheTurnBeforeAndTheNewSafeAreaAfter) {
    auto screen = std::make_shared<Turning>(log);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({screen});
    auto window = show(tabs);
    ASSERT_TRUE(window->turnDevice(DeviceTurn::left));
    // The turn is heard at the old width 390, traits change next, and the safe area arrives last,
    // at the new width 844.
    EXPECT_EQ(log, (std::vector<std::string>{"willRotate landscape at 390", "traits compact height",
                                             "safeArea left 47 at 844"}));
    // The bar runs across the new width, the screen above it as wide.
    const auto bar = tabs->tabBar()->frame();
    EXPECT_EQ(bar.width(), 844);
    // The tab bar's bottom edge meets the 390-point height, and the screen ends where the bar
    // begins.
    EXPECT_EQ(bar.maxY(), 390);
    EXPECT_EQ(screen->view()->frame().width(), 844);
    EXPECT_EQ(screen->view()->frame().maxY(), bar.minY());
}

TEST_F(WindowRotationTest, APresentedScreenDecidesWhenFullScreenAndTakesTheNewSize) {
    auto window = show(std::make_shared<Turning>(log));
    auto sheet = std::make_shared<Turning>(log, orientationPortrait);
    window->rootViewController()->present(sheet, false);
    // A sheet leaves the decision to what it covers; it is laid out for the turned window.
    ASSERT_TRUE(window->turnDevice(DeviceTurn::right));
    EXPECT_EQ(sheet->view()->frame().width(), 844);
    EXPECT_LE(sheet->view()->frame().maxY(), 390);
    sheet->dismiss(false);

    // From landscapeLeft, a left turn brings the device back upright before the full-screen cover
    // is shown.
    window->turnDevice(DeviceTurn::left);
    auto cover = std::make_shared<Turning>(log, orientationPortrait);
    cover->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    window->rootViewController()->present(cover, false);
    // A full-screen, portrait-only cover now decides, so the next turn is refused and turnDevice
    // returns false.
    EXPECT_FALSE(window->turnDevice(DeviceTurn::left));
    EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::portrait);
}

TEST_F(WindowRotationTest, OnlyAFullScreenPresentationDecidesOverAnUprightScreen) {
    // A phone's popover is shown full screen, and then decides like any full-screen screen.
    struct Case {
        const char* name;
        ModalPresentationStyle style;
        bool turns;
    };
    const Case cases[] = {
        {"sheet", ModalPresentationStyle::pageSheet, false},
        {"form sheet", ModalPresentationStyle::formSheet, false},
        {"menu or dialog over full screen", ModalPresentationStyle::overFullScreen, false},
        {"over the current context", ModalPresentationStyle::overCurrentContext, false},
        {"full screen", ModalPresentationStyle::fullScreen, true},
        {"popover on a phone", ModalPresentationStyle::popover, true},
    };
    for (const auto& c : cases) {
        // The root allows only portrait and does not autorotate, so only a presentation that
        // decides can turn the window; shown itself allows the platform's own set.
        auto window = show(std::make_shared<Turning>(log, orientationPortrait, false));
        auto shown = std::make_shared<Turning>(log);
        shown->setModalPresentationStyle(c.style);
        window->rootViewController()->present(shown, false);
        // turnDevice reports whether the interface turned; when it did, a left turn gives
        // landscapeRight.
        EXPECT_EQ(window->turnDevice(DeviceTurn::left), c.turns) << c.name;
        EXPECT_EQ(window->interfaceOrientation(),
                  c.turns ? InterfaceOrientation::landscapeRight : InterfaceOrientation::portrait)
            << c.name;
        // Closed, the screen under it stands upright whatever the device does.
        shown->dismiss(false);
        EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::portrait) << c.name;
        EXPECT_EQ(window->rootViewController()->view()->frame().size, (graphics::Size{390, 844}))
            << c.name;
    }
}

TEST_F(WindowRotationTest, TheScreenOnShowDecidesAndATurnItRefusedWaitsForOneThatTakesIt) {
    // An upright-only list in a stack behind a tab bar, and a screen that turns pushed on it.
    auto list = std::make_shared<Turning>(log, orientationPortrait, false);
    auto other = std::make_shared<Turning>(log);
    auto stack = NavigationController::create(list);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({stack, other});
    auto window = show(tabs);

    // The list refuses the turn, but the window keeps the device's orientation for later screens.
    EXPECT_FALSE(window->turnDevice(DeviceTurn::left));
    EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::portrait);
    EXPECT_EQ(window->deviceOrientation(), InterfaceOrientation::landscapeRight);

    // Pushed, the detail stands as the device is held; popped, the list stands upright again.
    auto detail = std::make_shared<Turning>(log);
    stack->pushViewController(detail, false);
    // Pushing a screen that turns applies the kept device orientation at once, 844 wide, with no
    // new turn.
    EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::landscapeRight);
    EXPECT_EQ(detail->view()->frame().width(), 844);
    stack->popViewController(false);
    // Popping hands the decision back to the list, which stands upright at 390.
    EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::portrait);
    EXPECT_EQ(list->view()->frame().width(), 390);

    // Another tab that turns follows the device when chosen, and the list's tab turns back.
    tabs->setSelectedIndex(1);
    // Choosing a tab consults its screen again, so the other tab follows the kept orientation and
    // the first turns back.
    EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::landscapeRight);
    tabs->setSelectedIndex(0);
    EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::portrait);
}

TEST_F(WindowRotationTest, AResizedWindowLaysOutWithoutTurning) {
    auto screen = std::make_shared<Turning>(log);
    auto window = show(screen);
    // A resize to 1000 by 700, wider than tall, keeps portrait while the view and the main screen
    // take the size.
    window->resize({1000, 700});
    EXPECT_EQ(window->interfaceOrientation(), InterfaceOrientation::portrait);
    EXPECT_EQ(screen->view()->frame().size, (graphics::Size{1000, 700}));
    EXPECT_EQ(graphics::Screen::main().bounds.size, (graphics::Size{1000, 700}));
    // No turn was announced, and the portrait safe area stays.
    EXPECT_EQ(log, (std::vector<std::string>{"traits compact height"}));
    // A zero width is ignored, leaving the bounds at 1000 by 700.
    window->resize({0, 700});
    EXPECT_EQ(window->bounds().size, (graphics::Size{1000, 700}));
    // Turned, the long side runs along the new orientation, whatever shape it was given.
    window->turnDevice(DeviceTurn::left);
    EXPECT_EQ(window->bounds().size, (graphics::Size{1000, 700}));
    window->turnDevice(DeviceTurn::right);
    // Back upright, the sides swap so the 1000-point side runs vertically: 700 by 1000.
    EXPECT_EQ(window->bounds().size, (graphics::Size{700, 1000}));
}

}  // namespace
}  // namespace platform::ui
