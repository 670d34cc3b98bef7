#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// The pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) through two
/// control points, mapping elapsed time (x) to progress (y).
struct TimingFunction {
    double c1x = 0.25;
    double c1y = 0.1;
    double c2x = 0.25;
    double c2y = 1.0;

    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    /// The platform's default pacing (a gentle ease in and out).
    static TimingFunction defaultTiming() { return {}; }

    /// The progress at the elapsed fraction `x` (0...1).
    double apply(double x) const;
    friend bool operator==(const TimingFunction&, const TimingFunction&) = default;
};

/// What an animation does after its active time: nothing (removed), or it keeps its last
/// value (forwards).
enum class FillMode { removed, forwards, backwards, both };
/// How a keyframe animation moves between its values.
enum class CalculationMode { linear, discrete };

/// A value an animation gives a layer property: a number or an image (contents).
using AnimationValue = std::variant<double, Image>;
/// Layer properties by key path ("opacity", "transform.scale.xy", "contents").
using AnimationValues = std::map<std::string, AnimationValue>;

class Animation;

/// Told when an animation stops: finished is false when it was removed before its end.
class AnimationDelegate {
  public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStop(const std::shared_ptr<Animation>& animation, bool finished) = 0;
};

/// A description of how layer properties change over time. Nothing moves by itself: a
/// layer samples its animations at a time (AnimationLayer::presentationValues), which is
/// how a frame, or a test, sees the state at that moment.
class Animation : public std::enable_shared_from_this<Animation> {
  public:
    virtual ~Animation() = default;

    /// Length of one cycle in seconds (0 counts as the platform's 0.25 s).
    double duration = 0;
    /// Start offset within a group, in seconds.
    double beginTime = 0;
    /// Number of cycles; infinity repeats for ever; 0 means one.
    double repeatCount = 0;
    bool removedOnCompletion = true;
    FillMode fillMode = FillMode::removed;
    std::optional<TimingFunction> timingFunction;
    std::weak_ptr<AnimationDelegate> delegate;

    /// Duration of one cycle as it runs.
    double cycleDuration() const { return duration > 0 ? duration : 0.25; }
    /// Total active time (infinite for an endless repeat).
    double activeDuration() const;
    /// Adds to `out` the values this animation sets `time` seconds after it started (the
    /// group's time for a member); adds nothing while it has no effect.
    void sample(double time, AnimationValues& out) const;

  protected:
    /// The animation's own values at the paced fraction of a cycle.
    virtual void sampleAt(double progress, AnimationValues& out) const = 0;
};

/// An animation of one property.
class PropertyAnimation : public Animation {
  public:
    std::string keyPath;
};

/// From one value to another.
class BasicAnimation : public PropertyAnimation {
  public:
    static std::shared_ptr<BasicAnimation> make(std::string keyPath) {
        auto animation = std::make_shared<BasicAnimation>();
        animation->keyPath = std::move(keyPath);
        return animation;
    }
    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;

  protected:
    void sampleAt(double progress, AnimationValues& out) const override;
};

/// Through a list of values at key times (fractions of the duration; evenly spread when
/// none are given).
class KeyframeAnimation : public PropertyAnimation {
  public:
    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath) {
        auto animation = std::make_shared<KeyframeAnimation>();
        animation->keyPath = std::move(keyPath);
        return animation;
    }
    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    CalculationMode calculationMode = CalculationMode::linear;

  protected:
    void sampleAt(double progress, AnimationValues& out) const override;
};

/// Several animations run together on the group's clock; a member has effect only within
/// its own time (or after it, when it fills forwards).
class AnimationGroup : public Animation {
  public:
    static std::shared_ptr<AnimationGroup> make() { return std::make_shared<AnimationGroup>(); }
    std::vector<std::shared_ptr<Animation>> animations;

  protected:
    void sampleAt(double progress, AnimationValues& out) const override;
};

/// The number in a value (0 for an image).
double numberValue(const AnimationValue& value);

}  // namespace platform::graphics
