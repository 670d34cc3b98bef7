/*
 * Runs a pulsing circle on a replicator layer. Setters store a value and then either recompute the
 * instance delay, patch a running group or restart. start() rebuilds the circle and its
 * scale-and-opacity group and runs the group. restart() stops now and starts again 0.2 s later on
 * the main queue. animationDidStop takes the circle out once the current group ends.
 */
#include "maps/annotations/pulsator.hpp"

#include "platform/core/main_queue.hpp"
#include "platform/graphics/screen.hpp"

namespace riri {

namespace graphics = platform::graphics;

std::shared_ptr<Pulsator> Pulsator::make() {
    return std::make_shared<Pulsator>();
}

Pulsator::Pulsator() : pulse(graphics::AnimationLayer::make()) {
    setupPulse();
    setInstanceDelay(1);
    // No group exists yet, so the colour override does not restart. A restart here would call
    // shared_from_this before any shared_ptr owns the object.
    setBackgroundColor(graphics::Color(0, 0.455, 0.756, 0.45));
}

void Pulsator::updateInstanceDelay() {
    // Spreads the circles evenly over one cycle. With a 3 s duration, a 0 interval and 3 pulses,
    // each circle starts 1 s after the one before.
    setInstanceDelay((animationDuration_ + pulseInterval_) / static_cast<double>(numPulse_));
}

void Pulsator::setNumPulse(long count) {
    numPulse_ = count < 1 ? 1 : count;
    setInstanceCount(numPulse_);
    updateInstanceDelay();
}

void Pulsator::setRadius(double radius) {
    radius_ = radius;
    pulse->bounds = {0, 0, 2 * radius, 2 * radius};
    pulse->cornerRadius = radius;
    pulse->setBackgroundColor(backgroundColor());
}

void Pulsator::setAnimationDuration(double seconds) {
    animationDuration_ = seconds;
    updateInstanceDelay();
}

void Pulsator::setFromValueForRadius(float value) {
    fromValueForRadius_ = value >= 1 ? 0.0f : value;
    restart();
}

void Pulsator::setKeyTimeForHalfOpacity(float value) {
    keyTimeForHalfOpacity_ = value;
    if (animationGroup) {
        restart();
    }
}

void Pulsator::setTimingFunction(std::optional<graphics::TimingFunction> timing) {
    timingFunction_ = timing;
    if (animationGroup) {
        animationGroup->timingFunction = timing;
    }
}

void Pulsator::setBackgroundColor(std::optional<graphics::Color> color) {
    ReplicatorLayer::setBackgroundColor(color);
    pulse->setBackgroundColor(color);
    const double previous = alpha_;
    // The peak opacity is the light-style alpha. With no colour it is 0, so a restarted group
    // fades from 0 to 0.
    alpha_ = color ? color->lightValue().alpha : 0.0;
    if (animationGroup && alpha_ != previous) {
        restart();
    }
}

void Pulsator::setRepeatCount(double count) {
    repeatCount_ = count;
    if (animationGroup) {
        animationGroup->repeatCount = count;
    }
}

void Pulsator::setupPulse() {
    pulse->contentsScale = graphics::Screen::main().scale;
    pulse->opacity = 0;
    addSublayer(pulse);
    pulse->bounds = {0, 0, 2 * radius_, 2 * radius_};
    pulse->cornerRadius = radius_;
    pulse->setBackgroundColor(backgroundColor());
}

void Pulsator::setupAnimationGroup() {
    auto grow = graphics::BasicAnimation::make("transform.scale.xy");
    grow->fromValue = static_cast<double>(fromValueForRadius_);
    grow->toValue = 1.0;
    grow->duration = animationDuration_;

    auto fade = graphics::KeyframeAnimation::make("opacity");
    fade->values = {alpha_, alpha_ * 0.5, 0.0};
    fade->keyTimes = {0.0, static_cast<double>(keyTimeForHalfOpacity_), 1.0};
    fade->duration = animationDuration_;

    auto group = graphics::AnimationGroup::make();
    group->animations = {grow, fade};
    group->duration = animationDuration_ + pulseInterval_;
    group->repeatCount = repeatCount_;
    if (timingFunction_) {
        group->timingFunction = timingFunction_;
    }
    // The group's delegate is the pulsator, so animationDidStop hears when the group ends.
    // shared_from_this requires the pulsator to be owned by a shared_ptr, which make() provides.
    group->delegate = std::static_pointer_cast<Pulsator>(shared_from_this());
    animationGroup = group;
}

void Pulsator::start() {
    setupPulse();
    setupAnimationGroup();
    pulse->addAnimation(animationGroup, "pulsator");
}

void Pulsator::stop() {
    pulse->removeAllAnimations();
    animationGroup.reset();
}

void Pulsator::restart() {
    stop();
    auto self = std::static_pointer_cast<Pulsator>(shared_from_this());
    // The lambda holds a shared_ptr, which keeps the pulsator alive until the delayed start runs.
    platform::core::MainQueue::shared().asyncAfter(0.2, [self] { self->start(); });
}

void Pulsator::removePulse() {
    if (!pulse->animationKeys().empty()) {
        pulse->removeAllAnimations();
    }
    pulse->removeFromSuperlayer();
    if (autoRemove_) {
        removeFromSuperlayer();
    }
}

void Pulsator::animationDidStop(const std::shared_ptr<graphics::Animation>& animation, bool) {
    // After stop() the group is empty, so the removed group's report takes the circle out. The
    // next start() puts the circle back through setupPulse.
    if (animationGroup && animationGroup != animation) {
        return;
    }
    removePulse();
}

}  // namespace riri
