/*
 * Tests the Pulsator layer and the tsunami marker view built on it, on the manual clock of the map
 * test fixture. The Pulsator tests drive its setters and check the derived instance count and
 * delay. They also check the restart that some setters schedule for later, and how the animation
 * group's stop callback removes and restores the pulse sublayer. The marker tests check that the
 * statement category picks radius and colour, that the marker restarts on the
 * application-became-active notification, that it draws on a map, and that tablet selection shows
 * the bubble. Work the pulsator schedules only happens once advance or runUntilIdle moves the
 * fixture forward, so checks of a restart must come after one of them.
 */
#include "maps/annotations/pulsator.hpp"

#include <gtest/gtest.h>

#include "maps/annotations/marker_bubble.hpp"
#include "maps/annotations/tsunami_annotation_view.hpp"
#include "maps/annotations/tsunami_bubble.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "platform/ui/window.hpp"
#include "tests/maps/annotations/annotations_fixture.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
using PulsatorTest = platform::map::testing::MapTest;

// True only when the pulse layer is the first sublayer. The stop callback removes the pulse and
// start puts it back, so this tells those two states apart.
bool hasPulse(const Pulsator& pulsator) {
    return !pulsator.sublayers().empty() && pulsator.sublayers().front() == pulsator.pulse;
}

// A fresh pulsator has no group until something starts it. The default alpha of 0.45 equals the
// alpha component of the pulse's default background colour, and repeatCount defaults to the
// largest float.
TEST_F(PulsatorTest, StartsIdleWithItsDefaults) {
    const auto pulsator = Pulsator::make();
    EXPECT_FALSE(pulsator->animationGroup);
    EXPECT_DOUBLE_EQ(pulsator->alpha(), 0.45);
    EXPECT_EQ(pulsator->instanceCount(), 1);
    EXPECT_DOUBLE_EQ(pulsator->instanceDelay(), 1);
    EXPECT_DOUBLE_EQ(pulsator->repeatCount(), std::numeric_limits<float>::max());
    EXPECT_EQ(pulsator->pulse->backgroundColor(), graphics::Color(0, 0.455, 0.756, 0.45));
    EXPECT_EQ(pulsator->pulse->opacity, 0);
    EXPECT_TRUE(hasPulse(*pulsator));
}

// The instance delay is the duration spread over the count: 7 s over 6 pulses gives 7/6 s.
// setRadius makes the pulse a square of twice the radius, 60 by 60 for 30, with a corner radius
// equal to the radius so it draws as a circle.
TEST_F(PulsatorTest, CountDurationAndIntervalSetTheInstanceDelay) {
    const auto pulsator = Pulsator::make();
    pulsator->setNumPulse(6);
    pulsator->setAnimationDuration(7);
    EXPECT_EQ(pulsator->instanceCount(), 6);
    EXPECT_DOUBLE_EQ(pulsator->instanceDelay(), 7.0 / 6);
    pulsator->setPulseInterval(5);  // only stored
    EXPECT_DOUBLE_EQ(pulsator->instanceDelay(), 7.0 / 6);
    // A count of 0 is clamped to 1. Setting the count again is what brings in the stored interval,
    // so the delay becomes duration plus interval: 7 + 5 = 12.
    pulsator->setNumPulse(0);
    EXPECT_EQ(pulsator->numPulse(), 1);
    EXPECT_DOUBLE_EQ(pulsator->instanceDelay(), 12);  // the interval arrives now
    pulsator->setRadius(30);
    EXPECT_EQ(pulsator->pulse->bounds, (graphics::Rect{0, 0, 60, 60}));
    EXPECT_EQ(pulsator->pulse->cornerRadius, 30);
}

// Setters that restart do so through a start scheduled 0.2 s later, so the group exists at 0.2 s
// of clock and not at 0.19. setFromValueForRadius starts even from idle. setBackgroundColor
// restarts only when the colour's alpha differs from the current one. setKeyTimeForHalfOpacity
// restarts only while a group is running.
TEST_F(PulsatorTest, SettersThatRestartDoSoAFifthOfASecondLater) {
    const auto pulsator = Pulsator::make();
    pulsator->setFromValueForRadius(1.5f);  // stored as 0, and starts even when idle
    EXPECT_EQ(pulsator->fromValueForRadius(), 0.0f);
    EXPECT_FALSE(pulsator->animationGroup);
    advance(0.19);
    EXPECT_FALSE(pulsator->animationGroup);
    advance(0.01);
    ASSERT_TRUE(pulsator->animationGroup);
    EXPECT_EQ(pulsator->pulse->animation("pulsator"), pulsator->animationGroup);

    const auto running = pulsator->animationGroup;
    pulsator->setBackgroundColor(graphics::Color(1, 0, 0, 0.45));  // same opacity: no restart
    EXPECT_EQ(pulsator->animationGroup, running);
    pulsator->setBackgroundColor(graphics::Color(1, 0, 0, 0.8));  // new opacity: restart
    EXPECT_FALSE(pulsator->animationGroup);
    EXPECT_EQ(pulsator->pulse->backgroundColor(), graphics::Color(1, 0, 0, 0.8));
    advance(0.2);
    ASSERT_TRUE(pulsator->animationGroup);
    // The second animation of the group holds the opacity keyframes, and after the restart its
    // first value is the new alpha, 0.8.
    const auto opacity = std::dynamic_pointer_cast<graphics::KeyframeAnimation>(
        pulsator->animationGroup->animations.at(1));
    EXPECT_EQ(graphics::numberValue(opacity->values.front()), 0.8);

    pulsator->setKeyTimeForHalfOpacity(0.5f);  // running: restarts
    EXPECT_FALSE(pulsator->animationGroup);
    advance(0.2);
    // With a group running, repeat count and timing function are written into that group at once.
    // No advance comes before they are read back, so a restart here would leave no group to read.
    pulsator->setRepeatCount(3);
    pulsator->setTimingFunction(graphics::TimingFunction::linear());
    EXPECT_EQ(pulsator->animationGroup->repeatCount, 3);
    EXPECT_EQ(pulsator->animationGroup->timingFunction, graphics::TimingFunction::linear());

    pulsator->stop();
    pulsator->setKeyTimeForHalfOpacity(0.3f);  // idle: stays idle
    // A full second is five times the restart delay, yet no group appears because the key-time
    // setter ran while idle.
    advance(1);
    EXPECT_FALSE(pulsator->animationGroup);
}

// Two starts in a row replace the group. Running until idle delivers the first group's stop, which
// must leave the new group, the pulse and its single animation key in place. A finished stop of
// the current group takes out the pulse and its animations, and start adds both back. With
// autoRemove set, stop also takes the pulsator out of its host once the removed group reports its
// stop.
TEST_F(PulsatorTest, TheStopCallbackTakesThePulseOutAndStartBringsItBack) {
    const auto pulsator = Pulsator::make();
    pulsator->start();
    const auto first = pulsator->animationGroup;
    pulsator->start();  // replaces the group; the old group's stop must not end the new one
    runUntilIdle();
    EXPECT_TRUE(hasPulse(*pulsator));
    EXPECT_EQ(pulsator->pulse->animationKeys(), std::vector<std::string>{"pulsator"});

    pulsator->animationDidStop(pulsator->animationGroup, true);
    EXPECT_FALSE(hasPulse(*pulsator));
    EXPECT_TRUE(pulsator->pulse->animationKeys().empty());
    pulsator->start();
    EXPECT_TRUE(hasPulse(*pulsator));

    auto host = graphics::AnimationLayer::make();
    host->addSublayer(pulsator);
    pulsator->setAutoRemove(true);
    pulsator->stop();
    runUntilIdle();  // the removed group reports its stop
    EXPECT_FALSE(hasPulse(*pulsator));
    EXPECT_TRUE(host->sublayers().empty());
}

// Two pulses over 2 s give a 1 s instance delay. At 1 s the first copy is halfway through a linear
// run, so its scale is 0.5.
TEST_F(PulsatorTest, CirclesGrowAndFadeWithTheirInstanceDelay) {
    const auto pulsator = Pulsator::make();
    pulsator->setNumPulse(2);
    pulsator->setAnimationDuration(2);
    pulsator->setTimingFunction(graphics::TimingFunction::linear());
    pulsator->start();
    const auto now = platform::core::now();
    const auto values = pulsator->pulse->presentationValues(now.addingSeconds(1));
    EXPECT_DOUBLE_EQ(graphics::numberValue(values.at("transform.scale.xy")), 0.5);
    EXPECT_NEAR(graphics::numberValue(values.at("opacity")), 0.45 * 0.5 * (1 - 0.375), 1e-8);
    // The second copy runs a delay (1 s) behind: just starting.
    const auto second = pulsator->pulse->presentationValues(now.addingSeconds(1), 1);
    EXPECT_DOUBLE_EQ(graphics::numberValue(second.at("opacity")), 0.45);
}

// Each category picks a radius and a named colour. Warning matches whatever its case, update takes
// advisory's colour at the information radius, and an unrecognised category such as test falls
// back to the information look. Every marker has six pulses over 7 s, no image and no callout, its
// pulsator on the view's root layer, and an alpha taken from the colour's light value.
TEST_F(PulsatorTest, TheTsunamiMarkerTakesItsLookFromTheCategory) {
    struct Case {
        const char* category;
        double radius;
        const char* color;
    };
    for (const Case& c :
         {Case{"information", 40, "tsunamiPulseInformation"},
          Case{"update", 40, "tsunamiPulseAdvisory"}, Case{"watch", 50, "tsunamiPulseWatch"},
          Case{"advisory", 60, "tsunamiPulseAdvisory"}, Case{"Alert", 60, "tsunamiPulseWarning"},
          Case{"WARNING", 70, "tsunamiPulseWarning"}, Case{"Warning", 70, "tsunamiPulseWarning"},
          Case{"test", 40, "tsunamiPulseInformation"}}) {
        SCOPED_TRACE(c.category);
        auto view = std::make_shared<TsunamiAnnotationView>(testing::tsunamiAnnotation(c.category));
        // The identifier keeps the category exactly as spelled, so WARNING and Warning give two
        // identifiers for the same look.
        EXPECT_EQ(view->reuseIdentifier(), std::string("TsunamiStatement-") + c.category);
        EXPECT_FALSE(view->canShowCallout());
        EXPECT_FALSE(view->image());
        const auto& pulsator = view->pulsator();
        EXPECT_EQ(pulsator->superlayer(), view->rootLayer());
        EXPECT_EQ(pulsator->radius(), c.radius);
        const auto colour = graphics::Color::named(c.color);
        ASSERT_TRUE(colour);
        EXPECT_EQ(pulsator->backgroundColor(), colour);
        EXPECT_DOUBLE_EQ(pulsator->alpha(), colour->lightValue().alpha);
        EXPECT_EQ(pulsator->numPulse(), 6);
        EXPECT_DOUBLE_EQ(pulsator->instanceDelay(), 7.0 / 6);
        // The view starts its pulsator itself: no clock advance is needed before this check.
        EXPECT_TRUE(pulsator->animationGroup);
    }
}

TEST_F(PulsatorTest, TheMarkerRestartsWhenTheApplicationBecomesActiveUntilItGoes) {
    auto view = std::make_shared<TsunamiAnnotationView>(testing::tsunamiAnnotation("watch"));
    const std::weak_ptr<Pulsator> pulsator = view->pulsator();
    view->pulsator()->stop();
    auto& center = platform::core::NotificationCenter::defaultCenter();
    center.post(platform::core::kApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(view->pulsator()->animationGroup);
    // Counted while the view is alive, so destroying the view must lower the count by exactly one.
    const auto observers =
        center.observerCount(platform::core::kApplicationDidBecomeActiveNotification);
    view.reset();
    EXPECT_EQ(center.observerCount(platform::core::kApplicationDidBecomeActiveNotification),
              observers - 1);
    runUntilIdle();
}

/// A map delegate that shows each annotation with the tsunami marker.
struct TsunamiMarkers : platform::map::MapViewDelegate {
    // Builds a new TsunamiAnnotationView for every annotation the map asks about, whatever its
    // kind.
    std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
        platform::map::MapView&, const std::shared_ptr<platform::map::Annotation>& a) override {
        return std::make_shared<TsunamiAnnotationView>(a);
    }
};

// The region is centred on the statement's 10° N, 140° E, so on a 200-point map rendered at 2x the
// marker sits at pixel (200, 200). Ten pixels to its right gain red once circles spread. A pixel
// 180 pixels away stays as it was before any pulse.
TEST_F(PulsatorTest, TheMarkersCirclesShowOnTheMap) {
    auto map = makeMap(200, 200);
    map->setRegion({{10, 140}, {20, 20}});
    auto delegate = std::make_shared<TsunamiMarkers>();
    map->setDelegate(delegate);
    map->addAnnotation(testing::tsunamiAnnotation("warning"));
    auto render = [&] {
        const auto image = platform::ui::Renderer::render(*map, 2);
        return graphics::Bitmap::fromImage(*image);
    };
    const auto still = render().pixel(200 + 10, 200);  // 5 points from the point, before
    advance(3.5);                                      // three circles on their way out
    const auto pulsing = render();
    const auto near = pulsing.pixel(200 + 10, 200);
    EXPECT_NE(near, still);
    EXPECT_GT(near[0], still[0]);                     // the warning's red over the sea
    EXPECT_EQ(pulsing.pixel(200 + 180, 200), still);  // 90 points away: beyond every circle
}

/// The tablet's surroundings of the marker: split view, master list, detail map, bubble.
struct DetailMap : ui::ViewController, MarkerBubbleHost {
    // Returned as the bubble's passthrough toolbar; the tablet test expects it as the last
    // passthrough view.
    std::shared_ptr<ui::View> bar = std::make_shared<ui::View>();
    std::shared_ptr<ui::View> bubblePassthroughToolBar() const override { return bar; }
};
// The controller the registered scene builds, so the presented top controller can be cast back to
// it and its event read.
struct Bubble : ui::ViewController, TsunamiStatementBubble {};

// On a tablet, with a split view whose detail controller is a MarkerBubbleHost, selecting the
// marker presents the tsunamiBubbleVC scene from the detail controller inside a navigation
// controller. The bubble's event is the annotation's record. The popover points at the marker view
// with its bounds shifted one point left and allows an up or down arrow. It passes touches through
// to four views, the map first and the host's toolbar last. Deselecting dismisses the bubble.
TEST_F(PulsatorTest, OnATabletSelectionShowsTheBubbleOverTheDetailMap) {
    useIdiom(platform::core::DeviceIdiom::tablet);
    // Registered before selection, since the marker looks the scene up by storyboard and
    // identifier when it is selected.
    ui::Storyboard::registerScene("Storyboard7-iPad", "tsunamiBubbleVC", [] {
        return ui::NavigationController::create(std::make_shared<Bubble>());
    });
    auto master = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    auto detail = std::make_shared<DetailMap>();
    auto split = std::make_shared<ui::SplitViewController>();
    split->setViewControllers({master, detail});
    auto window = ui::Application::shared().keyWindow();
    window->setRootViewController(split);

    auto map = makeMap(400, 400);
    detail->view()->addSubview(map);
    map->setRegion({{10, 140}, {20, 20}});
    const auto annotation = testing::tsunamiAnnotation("warning");
    map->addAnnotation(annotation);
    auto delegate = std::make_shared<TsunamiMarkers>();
    map->setDelegate(delegate);
    map->selectAnnotation(annotation, false);

    const auto shown =
        std::dynamic_pointer_cast<ui::NavigationController>(detail->presentedViewController());
    ASSERT_TRUE(shown);
    const auto bubble = std::dynamic_pointer_cast<Bubble>(shown->topViewController());
    EXPECT_EQ(bubble->event, annotation->record());
    const auto popover = shown->popoverPresentationController();
    const auto marker = map->viewForAnnotation(annotation);
    EXPECT_EQ(popover->sourceView(), marker);
    EXPECT_EQ(popover->sourceRect(), marker->bounds().offsetBy(-1, 0));
    EXPECT_EQ(popover->permittedArrowDirections(), ui::popoverArrowUp | ui::popoverArrowDown);
    const auto passthrough = popover->passthroughViews();
    ASSERT_EQ(passthrough.size(), 4u);
    EXPECT_EQ(passthrough[0], map);
    EXPECT_EQ(passthrough[3], detail->bar);

    map->deselectAnnotation(annotation, false);
    EXPECT_FALSE(detail->presentedViewController());
}

// Selection runs where the tablet bubble has nothing to present from: on a phone, on a tablet with
// no window, and under a root that is not a split view. These calls only have to return, and
// deselection still clears the selected state.
TEST_F(PulsatorTest, OnAPhoneOrWithoutTheTabletScreensSelectionShowsNothing) {
    auto view = std::make_shared<TsunamiAnnotationView>(testing::tsunamiAnnotation("watch"));
    view->setSelected(true, false);  // a phone
    useIdiom(platform::core::DeviceIdiom::tablet);
    view->setSelected(true, false);  // a tablet without a window
    EXPECT_FALSE(ui::Application::shared().window());
    ui::Application::shared().keyWindow()->setRootViewController(
        std::make_shared<ui::ViewController>());
    view->setSelected(true, false);  // a root that is no split view
    view->setSelected(false, false);
    EXPECT_FALSE(view->isSelected());
}

}  // namespace
}  // namespace riri
