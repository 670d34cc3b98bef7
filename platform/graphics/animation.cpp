/*
 * Turns a time into property values. Animation::sample subtracts the begin offset, applies the
 * fill mode before the start and after the end, reduces the time to a fraction of one cycle, paces
 * it through the timing function and passes it to the subclass's sampleAt. sampleAt then writes
 * into a map keyed by property path. Basic animations blend two values, keyframe animations pick
 * and blend a segment, and groups replay their members on the group's own seconds.
 */
#include "platform/graphics/animation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::graphics {

namespace {

double bezier(double a, double b, double t) {
    // One coordinate of the curve from 0 to 1 through the control values a and b.
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double f) {
    const auto* a = std::get_if<double>(&from);
    const auto* b = std::get_if<double>(&to);
    if (a != nullptr && b != nullptr) {
        // Only two numbers blend.
        return *a + (*b - *a) * f;
    }
    return f < 1 ? from : to;  // images do not blend: they switch at the end
}

}  // namespace

double TimingFunction::apply(double x) const {
    // The curve always runs from (0, 0) to (1, 1), so points at or beyond the ends need no
    // solving.
    if (x <= 0 || x >= 1) {
        return std::clamp(x, 0.0, 1.0);
    }
    // When both control points lie on the diagonal, the curve is the line y = x.
    if (c1x == c1y && c2x == c2y) {
        return x;  // linear
    }
    double low = 0;
    double high = 1;
    double t = x;
    // Forty halvings narrow the interval below 1e-12, so the loop ends either at the tolerance or
    // after that count.
    for (int i = 0; i < 40; ++i) {  // bisection: the curve's x grows with t
        t = (low + high) / 2;
        const double at = bezier(c1x, c2x, t);
        if (std::abs(at - x) < 1e-7) {
            break;
        }
        (at < x ? low : high) = t;
    }
    return bezier(c1y, c2y, t);
}

double Animation::activeDuration() const {
    const double cycles = repeatCount > 0 ? repeatCount : 1;
    // A count near the float maximum counts as endless, so the product below does not overflow.
    if (std::isinf(cycles) || cycles >= static_cast<double>(std::numeric_limits<float>::max())) {
        return std::numeric_limits<double>::infinity();
    }
    return cycleDuration() * cycles;
}

void Animation::sample(double time, AnimationValues& out) const {
    time -= beginTime;
    const double cycle = cycleDuration();
    const double active = activeDuration();
    double cycleTime = 0;
    if (time < 0) {
        if (fillMode != FillMode::backwards && fillMode != FillMode::both) {
            return;
        }
        cycleTime = 0;
    } else if (time >= active) {
        const bool holds = fillMode == FillMode::forwards || fillMode == FillMode::both;
        if (!holds) {
            return;
        }
        // A holding animation shows the end of its cycle, which gives fraction 1.
        cycleTime = cycle;
    } else {
        // For example, a cycle of 0.5 s at time 1.2 gives a cycle time of 0.2 and a fraction of
        // 0.4.
        cycleTime = std::fmod(time, cycle);
    }
    const double fraction = cycleTime / cycle;
    const double progress = timingFunction ? timingFunction->apply(fraction) : fraction;
    sampleAt(progress, out);
}

void BasicAnimation::sampleAt(double progress, AnimationValues& out) const {
    if (!fromValue && !toValue) {
        return;
    }
    // With only one end set, both ends take that value and the property holds steady.
    const AnimationValue from = fromValue ? *fromValue : *toValue;
    const AnimationValue to = toValue ? *toValue : *fromValue;
    out.insert_or_assign(keyPath, interpolate(from, to, progress));
}

void KeyframeAnimation::sampleAt(double progress, AnimationValues& out) const {
    if (values.empty()) {
        return;
    }
    const std::size_t count = values.size();
    std::vector<double> times = keyTimes;
    if (times.size() != count) {
        times.clear();
        // Discrete mode gives each value an equal slot, so four values start at 0, 0.25, 0.5 and
        // 0.75. Linear mode puts the last value at 1, giving 0, 1/3, 2/3 and 1. A single value
        // sits at 0.
        const double steps =
            static_cast<double>(calculationMode == CalculationMode::discrete ? count : count - 1);
        for (std::size_t i = 0; i < count; ++i) {
            times.push_back(steps > 0 ? static_cast<double>(i) / steps : 0.0);
        }
    }
    std::size_t index = 0;
    // Finds the last key time at or below the progress. Before the first key time, the first value
    // is used.
    while (index + 1 < count && progress >= times[index + 1]) {
        ++index;
    }
    if (calculationMode == CalculationMode::discrete || index + 1 >= count) {
        out.insert_or_assign(keyPath, values[index]);
        return;
    }
    const double span = times[index + 1] - times[index];
    // A segment of zero length jumps straight to its later value.
    const double f = span > 0 ? (progress - times[index]) / span : 1.0;
    out.insert_or_assign(keyPath, interpolate(values[index], values[index + 1], f));
}

void AnimationGroup::sampleAt(double progress, AnimationValues& out) const {
    // Members run on the group's paced clock.
    const double time = progress * cycleDuration();
    for (const auto& member : animations) {
        if (member) {
            member->sample(time, out);
        }
    }
}

double numberValue(const AnimationValue& value) {
    const auto* number = std::get_if<double>(&value);
    return number != nullptr ? *number : 0.0;
}

}  // namespace platform::graphics
