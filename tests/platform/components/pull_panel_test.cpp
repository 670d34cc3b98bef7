/*
 * Tests PullPanel, a view that moves between a closed and an opened centre by drag or tap and
 * tells its delegate where it came to rest. The fixture makes a 390×190 panel with opened centre y
 * 95 and closed centre y -69, starts it closed, and has StateLog record each state reported. Most
 * tests drive the drag recognizer directly. The test that depends on hit-testing sends touches
 * through an InputDispatcher instead. advance(0.2) lets an animated move finish before the
 * delegate is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/components/pull_panel.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "tests/platform/components/components_fixture.hpp"

namespace platform::components {
namespace {

using graphics::Point;
using ui::GestureState;

/// In the panel's bottom strip, where its handle starts.
constexpr Point kOnHandle{195, 170};

class StateLog : public PullPanelDelegate {
  public:
    // Records each reported state in order, true for opened.
    void pullPanelDidChangeState(PullPanel&, bool opened) override { states.push_back(opened); }
    std::vector<bool> states;
};

class PullPanelTest : public testing::ComponentsTest {
  protected:
    void SetUp() override {
        ComponentsTest::SetUp();
        panel = std::make_shared<PullPanel>(graphics::Rect(0, 0, 390, 190));
        panel->setOpenedCenter({195, 95});
        // With centre y -69, the 190-point panel spans -164 to 26, so only its bottom 26 points
        // show. Open, it spans 0 to 190.
        panel->setClosedCenter({195, -69});
        panel->setCenter({195, -69});
        panel->setDelegate(log);
    }

    /// A whole drag from the handle: began, changed by `dy`, ended with the vertical speed.
    void drag(double dy, double speed) {
        // A whole gesture: it begins on the handle, changes by dy, and ends carrying the
        // translation it then holds and the given vertical speed.
        auto pan = panel->dragRecognizer();
        pan->recognize(GestureState::began, kOnHandle);
        pan->recognize(GestureState::changed, {}, {0, dy});
        pan->recognize(GestureState::ended, {}, pan->translation(), {0, speed});
    }

    std::shared_ptr<PullPanel> panel;
    std::shared_ptr<StateLog> log = std::make_shared<StateLog>();
};

TEST_F(PullPanelTest, ADragFollowsTheFingerBetweenTheEndsAndForgetsTheExcess) {
    struct Case {
        double dy;
        double centerY;
        double translationY;  // what the recognizer holds afterwards
    };
    // From y -69, a dy of 50 gives -19 and the translation is kept. A dy of 400 would give 331, so
    // the centre clamps to 95 and the translation is cut to the 164 actually moved. A dy of -30
    // clamps to -69 with translation 0. The x translation of 7 moves nothing, because both centres
    // share x 195.
    for (const Case& c : {Case{50, -19, 50}, Case{400, 95, 164}, Case{-30, -69, 0}}) {
        panel->setCenter({195, -69});
        auto pan = panel->dragRecognizer();
        pan->recognize(GestureState::began, kOnHandle);
        pan->recognize(GestureState::changed, {}, {7, c.dy});
        EXPECT_EQ(panel->center().y, c.centerY) << c.dy;
        EXPECT_EQ(panel->center().x, 195) << "the other coordinate keeps its value";
        EXPECT_EQ(pan->translation().y, c.translationY) << c.dy;
    }
}

TEST_F(PullPanelTest, TheReleaseSpeedPicksTheEnd) {
    struct Case {
        double speed;
        bool opened;
    };
    // After a 20-point drag, the sign of the speed decides: upward (-0.1) closes, while zero and
    // downward open.
    for (const Case& c : {Case{-0.1, false}, Case{0, true}, Case{250, true}}) {
        panel->setOpened(false, false);
        log->states.clear();
        drag(20, c.speed);
        EXPECT_EQ(panel->isOpened(), c.opened) << c.speed;
        // The centre reads the chosen end at once; the delegate hears it only after advance lets
        // the move settle.
        EXPECT_EQ(panel->center().y, c.opened ? 95 : -69) << c.speed;
        EXPECT_TRUE(log->states.empty()) << "told only when the move has settled";
        advance(0.2);
        EXPECT_EQ(log->states, std::vector<bool>{c.opened}) << c.speed;
    }
}

TEST_F(PullPanelTest, AHorizontalPanelMovesAlongX) {
    // The ends now differ only in x, so the drag axis becomes horizontal.
    panel->setClosedCenter({-100, 95});
    panel->setOpenedCenter({195, 95});
    panel->setCenter({-100, 95});
    auto pan = panel->dragRecognizer();
    pan->recognize(GestureState::began, kOnHandle);
    pan->recognize(GestureState::changed, {}, {60, 500});
    // The x part of (60, 500), which is 60, moves the centre from -100 to -40, and the 500 is
    // ignored.
    EXPECT_EQ(panel->center().x, -40);
    EXPECT_EQ(panel->center().y, 95);
    // The speed along x is 0, which counts as opening just as in the vertical case.
    pan->recognize(GestureState::ended, {}, {60, 0}, {0.0, -900});
    EXPECT_TRUE(panel->isOpened()) << "the vertical speed plays no part";
}

TEST_F(PullPanelTest, AFingerMovesThePanelWhereItsHandleLiesAlsoUnderAViewInFront) {
    // Opened, with a view in front of its upper part that takes no drag (as a page view
    // leaves a vertical one); a finger drags up from `startY`.
    struct Case {
        const char* what;
        bool handleCoversThePanel;
        double startY;
        bool moves;
    };
    // The front view covers panel y 0 to 140. A finger at 170 is on the bottom strip. A finger at
    // 50 is on the front view, and it moves the panel only when the handle is made to cover the
    // whole panel.
    for (const auto& c : {Case{"on the strip", false, 170, true},
                          Case{"on the view in front, the handle the strip", false, 50, false},
                          Case{"on the view in front, the handle the panel", true, 50, true}}) {
        SCOPED_TRACE(c.what);
        const auto root = showRoot();
        root->view()->addSubview(panel);
        auto front = std::make_shared<ui::View>(graphics::Rect(0, 0, 390, 140));
        panel->addSubview(front);
        if (c.handleCoversThePanel) {
            // The handle takes the panel's whole bounds, so a touch under the front view still
            // lands on the handle.
            panel->handleView()->setFrame(panel->bounds());
        }
        panel->setOpened(true, false);
        log->states.clear();

        ui::InputDispatcher input;
        input.touch({ui::TouchPhase::began, {195, c.startY}, 0});
        input.touch({ui::TouchPhase::moved, {195, c.startY - 10}, 0.02});
        input.touch({ui::TouchPhase::moved, {195, c.startY - 60}, 0.05});
        // A finger moving up 60 takes the centre from 95 to 35.
        EXPECT_EQ(panel->center().y, c.moves ? 35 : 95) << "the panel follows the finger";
        input.touch({ui::TouchPhase::ended, {195, c.startY - 60}, 0.06});
        advance(0.2);
        // Released while moving upward, a panel that moved closes and reports false; one that did
        // not move stays open and reports nothing.
        EXPECT_EQ(panel->isOpened(), !c.moves);
        EXPECT_EQ(log->states, c.moves ? std::vector<bool>{false} : std::vector<bool>{});
        // Removing both views lets the next case start with a new root and a clean panel.
        front->removeFromSuperview();
        panel->removeFromSuperview();
    }
}

TEST_F(PullPanelTest, TapsWhileAMoveRunsAreIgnored) {
    auto tap = panel->tapRecognizer();
    // The first tap starts an animated open, and isOpened is already true.
    EXPECT_TRUE(tap->recognize());
    EXPECT_TRUE(panel->isOpened());
    EXPECT_FALSE(tap->recognize()) << "the second tap comes while the panel moves";
    // While the move runs, a drag cannot begin either.
    EXPECT_FALSE(panel->dragRecognizer()->recognize(GestureState::began, kOnHandle));
    advance(0.2);
    EXPECT_EQ(log->states, std::vector<bool>{true});
    // Once settled, a tap toggles again, this time closing.
    EXPECT_TRUE(tap->recognize());
    advance(0.2);
    EXPECT_FALSE(panel->isOpened());
    EXPECT_EQ(log->states, (std::vector<bool>{true, false}));
}

TEST_F(PullPanelTest, WithoutToggleOnTapTheTapStaysOffAfterEveryMove) {
    panel->setToggleOnTap(false);
    panel->setOpened(true, true);
    advance(0.2);
    // With toggleOnTap off, the tap recognizer stays disabled after the move, while dragging stays
    // enabled.
    EXPECT_FALSE(panel->tapRecognizer()->isEnabled());
    EXPECT_TRUE(panel->dragRecognizer()->isEnabled());
}

TEST_F(PullPanelTest, AMoveWithoutAnimationIsToldAtOnce) {
    panel->setOpened(true, false);
    // Without animation, the delegate is told within the call and the tap is enabled at once.
    EXPECT_EQ(log->states, std::vector<bool>{true});
    EXPECT_EQ(panel->center().y, 95);
    EXPECT_TRUE(panel->tapRecognizer()->isEnabled());
}

TEST_F(PullPanelTest, APanelThatGoesMidMoveTellsNobody) {
    panel->setOpened(true, true);
    auto handle = panel->handleView();
    auto tap = panel->tapRecognizer();
    // The panel is released mid-animation while its handle and tap recognizer are still held here.
    panel.reset();
    advance(0.2);
    // The finished animation reports nothing for a panel that is gone.
    EXPECT_TRUE(log->states.empty());
    tap->setEnabled(true);
    tap->recognize();  // the handle outlived its panel: nothing to reach
}

}  // namespace
}  // namespace platform::components
