#pragma once

#include <limits>
#include <memory>
#include <optional>

#include "platform/graphics/animation.hpp"
#include "platform/graphics/animation_layer.hpp"

namespace riri {

/// Expanding, fading circles: a replicator whose one circle (`pulse`) grows from a point
/// to `radius` while it fades from the colour's opacity to nothing, repeated `numPulse`
/// times with a time offset. Idle until start(). Held by std::shared_ptr (make()).
class Pulsator : public platform::graphics::ReplicatorLayer,
                 public platform::graphics::AnimationDelegate {
  public:
    /// A pulsator with the plain initialiser's values (not animating).
    static std::shared_ptr<Pulsator> make();
    Pulsator();
    std::string className() const override { return "Pulsator"; }

    /// The circle that is replicated.
    const std::shared_ptr<platform::graphics::AnimationLayer> pulse;
    /// The running animation, between start() and stop().
    std::shared_ptr<platform::graphics::AnimationGroup> animationGroup;

    /// Peak opacity of a circle: the background colour's opacity.
    double alpha() const { return alpha_; }

    virtual long numPulse() const { return numPulse_; }
    /// Below 1 counts as 1; sets the instance count and the instance delay.
    virtual void setNumPulse(long count);
    virtual double radius() const { return radius_; }
    /// Resizes the circle (2 × radius square, round) in the pulsator's colour.
    virtual void setRadius(double radius);
    virtual double animationDuration() const { return animationDuration_; }
    /// Also recomputes the instance delay.
    virtual void setAnimationDuration(double seconds);
    virtual bool autoRemove() const { return autoRemove_; }
    virtual void setAutoRemove(bool removes) { autoRemove_ = removes; }
    virtual float fromValueForRadius() const { return fromValueForRadius_; }
    /// 1 or more counts as 0; restarts the pulse (0.2 s later), also when idle.
    virtual void setFromValueForRadius(float value);
    virtual float keyTimeForHalfOpacity() const { return keyTimeForHalfOpacity_; }
    /// Restarts the pulse when it is running.
    virtual void setKeyTimeForHalfOpacity(float value);
    virtual double pulseInterval() const { return pulseInterval_; }
    /// Only stored: it reaches the instance delay with the next count or duration, and the
    /// group at the next start.
    virtual void setPulseInterval(double seconds) { pulseInterval_ = seconds; }
    virtual const std::optional<platform::graphics::TimingFunction>& timingFunction() const {
        return timingFunction_;
    }
    /// Also given to a running group.
    virtual void setTimingFunction(std::optional<platform::graphics::TimingFunction> timing);

    /// Copied to the circle; the opacity becomes `alpha`, and a running pulse restarts when
    /// that changed.
    void setBackgroundColor(std::optional<platform::graphics::Color> color) override;
    double repeatCount() const { return repeatCount_; }
    /// Also given to a running group.
    void setRepeatCount(double count);

    /// Puts the circle in the pulsator with its size and colour (and no opacity of its own).
    virtual void setupPulse();
    /// Builds the group: scale from fromValueForRadius to 1, opacity alpha, alpha/2, 0.
    virtual void setupAnimationGroup();
    /// stop() now and start() 0.2 s later on the main queue.
    virtual void restart();
    /// Sets up circle and group and runs the group on the circle under "pulsator".
    virtual void start();
    /// Removes the circle's animations and forgets the group.
    virtual void stop();
    /// Takes the circle out (and the pulsator itself when autoRemove is on).
    virtual void removePulse();

    /// The group stopped: the circle is taken out. A group that a later start() replaced
    /// is ignored, so restarting a running pulse does not lose the new one.
    void animationDidStop(const std::shared_ptr<platform::graphics::Animation>& animation,
                          bool finished) override;

  private:
    void updateInstanceDelay();

    double alpha_ = 0.45;
    long numPulse_ = 1;
    double radius_ = 60;
    double animationDuration_ = 3;
    bool autoRemove_ = false;
    float fromValueForRadius_ = 0;
    float keyTimeForHalfOpacity_ = 0.2f;
    double pulseInterval_ = 0;
    std::optional<platform::graphics::TimingFunction> timingFunction_ =
        platform::graphics::TimingFunction::defaultTiming();
    double repeatCount_ = static_cast<double>(std::numeric_limits<float>::max());
};

}  // namespace riri
