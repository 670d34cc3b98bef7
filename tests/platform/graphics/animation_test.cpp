#include "platform/graphics/animation.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/graphics/animation_layer.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/graphics/image_context.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace platform::graphics {
namespace {

double sampled(const Animation& animation, double time, const std::string& key) {
    AnimationValues values;
    animation.sample(time, values);
    const auto found = values.find(key);
    return found == values.end() ? -1.0 : numberValue(found->second);
}

TEST(AnimationTest, BasicKeyframeAndGroupValuesAtATime) {
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    fade->duration = 2;
    EXPECT_DOUBLE_EQ(sampled(*fade, 0.5, "opacity"), 0.75);
    EXPECT_EQ(sampled(*fade, 2.5, "opacity"), -1);  // over and removed
    fade->fillMode = FillMode::forwards;
    EXPECT_DOUBLE_EQ(sampled(*fade, 2.5, "opacity"), 0.0);
    fade->timingFunction = TimingFunction::easeIn();
    EXPECT_GT(sampled(*fade, 1.0, "opacity"), 0.5);  // slow start: still above half

    auto steps = KeyframeAnimation::make("opacity");
    steps->values = {0.45, 0.225, 0.0};
    steps->keyTimes = {0, 0.2, 1};
    steps->duration = 10;
    EXPECT_DOUBLE_EQ(sampled(*steps, 1.0, "opacity"), 0.3375);  // half way to the key time
    EXPECT_NEAR(sampled(*steps, 6.0, "opacity"), 0.1125, 1e-12);
    steps->calculationMode = CalculationMode::discrete;
    steps->keyTimes.clear();
    EXPECT_DOUBLE_EQ(sampled(*steps, 3.4, "opacity"), 0.225);  // thirds: the second value

    // A group repeats on its own clock; its members act within their own time.
    auto group = AnimationGroup::make();
    auto first = BasicAnimation::make("transform.scale.xy");
    first->fromValue = 0.0;
    first->toValue = 1.0;
    first->duration = 1;
    group->animations = {first};
    group->duration = 2;
    group->repeatCount = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(sampled(*group, 4.5, "transform.scale.xy"), 0.5);
    EXPECT_EQ(sampled(*group, 5.5, "transform.scale.xy"), -1);
}

class AnimationLayerTest : public riri::testing::MainQueueTest {};

TEST_F(AnimationLayerTest, LayersSampleFromWhenTheAnimationWasAddedAndTellItsEnd) {
    struct Stops : AnimationDelegate {
        int count = 0;
        void animationDidStop(const std::shared_ptr<Animation>&, bool finished) override {
            count += finished ? 100 : 1;
        }
    };
    auto stops = std::make_shared<Stops>();
    auto layer = AnimationLayer::make();
    layer->opacity = 0.3;
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    fade->duration = 4;
    fade->delegate = stops;
    const core::Date start = core::now();
    layer->addAnimation(fade, "fade");
    EXPECT_DOUBLE_EQ(layer->presentationOpacity(start.addingSeconds(1)), 0.75);
    EXPECT_DOUBLE_EQ(layer->presentationOpacity(start.addingSeconds(5)), 0.3);  // model value
    layer->addAnimation(fade, "fade");  // replaced: the old run stops unfinished
    layer->removeAllAnimations();
    EXPECT_EQ(stops->count, 0);  // told on a later turn
    runUntilIdle();
    EXPECT_EQ(stops->count, 2);
    EXPECT_TRUE(layer->animationKeys().empty());

    // A window draws again at the display's rate only while a frame showed something moving,
    // and only where it moves.
    FrameMotion::take();
    layer->addAnimation(fade, "fade");
    layer->bounds = {0, 0, 20, 10};
    layer->position = {30, 40};
    ImageContext image({100, 100}, false, 1);
    layer->draw(image.context(), start.addingSeconds(1));
    const auto noted = FrameMotion::take();
    EXPECT_TRUE(noted);
    EXPECT_EQ(noted.areas, (std::vector<Rect>{{20, 35, 20, 10}}));
    layer->draw(image.context(), start.addingSeconds(5));
    EXPECT_FALSE(FrameMotion::take());

    auto child = AnimationLayer::make();
    layer->addSublayer(child);
    layer->addSublayer(child);
    EXPECT_EQ(layer->sublayers().size(), 1u);
    EXPECT_EQ(child->superlayer(), layer);
    child->removeFromSuperlayer();
    EXPECT_TRUE(layer->sublayers().empty());
}

}  // namespace
}  // namespace platform::graphics
