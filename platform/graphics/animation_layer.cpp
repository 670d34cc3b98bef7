/*
 * Keeps a tree of layers and draws it with cairo at a given moment. Each layer holds model
 * properties and animations running under keys. A layer owns its sublayers through shared pointers
 * and points back to its superlayer through a plain pointer, which removal and destruction clear.
 * A global counter ticks at each change to the tree. Drawing samples each animation at the time
 * elapsed since it was added, less a shift. The sampled opacity, scale and contents override the
 * model ones. Drawing then notes the area the layer may cover for FrameMotion and paints the
 * background, the contents and the sublayers. ReplicatorLayer paints its sublayers again with
 * growing shifts.
 */
#include "platform/graphics/animation_layer.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/graphics/graphics_context.hpp"

namespace platform::graphics {

namespace {

// Relaxed ordering: only the count matters, and no other memory is published through it.
std::atomic<std::uint64_t> treeChangeCount{0};

}  // namespace

std::uint64_t AnimationLayer::treeChanges() {
    return treeChangeCount.load(std::memory_order_relaxed);
}

AnimationLayer::~AnimationLayer() {
    for (const auto& sublayer : sublayers_) {
        // Sublayers can outlive this layer through other owners; clearing their back pointers
        // keeps them from reaching a destroyed superlayer.
        sublayer->superlayer_ = nullptr;
    }
}

std::shared_ptr<AnimationLayer> AnimationLayer::superlayer() const {
    return superlayer_ != nullptr ? superlayer_->shared_from_this() : nullptr;
}

void AnimationLayer::addSublayer(const std::shared_ptr<AnimationLayer>& layer) {
    if (!layer || layer.get() == this) {
        return;
    }
    const auto keep = layer;  // removal from the old superlayer may drop the last owner
    // A layer already under this one is removed and appended, so it moves to the end and is drawn
    // last, on top.
    layer->removeFromSuperlayer();
    sublayers_.push_back(keep);
    keep->superlayer_ = this;
    treeChangeCount.fetch_add(1, std::memory_order_relaxed);
}

void AnimationLayer::removeFromSuperlayer() {
    if (superlayer_ == nullptr) {
        return;
    }
    // The sibling list is taken before the back pointer is cleared. The erase may drop this
    // layer's last owner, so nothing after it touches a member.
    auto& siblings = superlayer_->sublayers_;
    superlayer_ = nullptr;
    std::erase_if(siblings, [this](const auto& layer) { return layer.get() == this; });
    treeChangeCount.fetch_add(1, std::memory_order_relaxed);
}

void AnimationLayer::addAnimation(const std::shared_ptr<Animation>& animation,
                                  const std::string& key) {
    if (!animation) {
        return;
    }
    // There is one animation per key: a replaced animation is announced as stopped before its end.
    removeAnimation(key);
    // The time of adding is the zero from which presentationValues measures elapsed time.
    animations_.push_back({key, animation, core::now()});
}

void AnimationLayer::removeAnimation(const std::string& key) {
    const auto found = std::find_if(animations_.begin(), animations_.end(),
                                    [&](const Running& running) { return running.key == key; });
    if (found == animations_.end()) {
        return;
    }
    const auto animation = found->animation;
    animations_.erase(found);
    announceStop(animation);
}

void AnimationLayer::removeAllAnimations() {
    auto removed = std::move(animations_);
    // A vector is in an unspecified state after a move, so it is cleared explicitly.
    animations_.clear();
    for (const auto& running : removed) {
        announceStop(running.animation);
    }
}

void AnimationLayer::announceStop(const std::shared_ptr<Animation>& animation) const {
    if (animation->delegate.expired()) {
        return;
    }
    // The delegate is told later on the main queue, never during the removal itself. The weak
    // delegate is looked up again at that point, so one that went away in between is skipped.
    core::MainQueue::shared().async([animation] {
        if (auto delegate = animation->delegate.lock()) {
            delegate->animationDidStop(animation, false);
        }
    });
}

std::vector<std::string> AnimationLayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& running : animations_) {
        keys.push_back(running.key);
    }
    return keys;
}

std::shared_ptr<Animation> AnimationLayer::animation(const std::string& key) const {
    for (const auto& running : animations_) {
        if (running.key == key) {
            return running.animation;
        }
    }
    return nullptr;
}

AnimationValues AnimationLayer::presentationValues(core::Date time, double shift) const {
    AnimationValues values;
    for (const auto& running : animations_) {
        // A positive shift makes the animations run that much later.
        const double elapsed = time.secondsSince(running.added) - shift;
        running.animation->sample(elapsed, values);
    }
    return values;
}

bool AnimationLayer::isAnimating(core::Date time, double shift) const {
    return std::any_of(animations_.begin(), animations_.end(), [&](const Running& running) {
        const double elapsed = time.secondsSince(running.added) - shift;
        // True until the end of the active time, whatever the fill mode. An endless repeat stays
        // animating for ever.
        return elapsed < running.animation->beginTime + running.animation->activeDuration();
    });
}

double AnimationLayer::unseenFor(core::Date time, double shift) const {
    // Looked ahead in steps finer than a display's beat, one step short of showing.
    constexpr double kStep = 1.0 / 240;
    constexpr double kHorizon = 2;
    // Scans up to two seconds ahead for the first moment the layer becomes visible. For example,
    // if the layer first shows at 3/240 s, the result is 2/240 s. A layer still unseen after the
    // whole scan gives 2.
    for (double ahead = kStep; ahead < kHorizon; ahead += kStep) {
        const auto values = presentationValues(time.addingSeconds(ahead), shift);
        auto number = [&](const char* key, double model) {
            const auto found = values.find(key);
            return found != values.end() ? numberValue(found->second) : model;
        };
        if (number("opacity", opacity) > 0 && number("transform.scale.xy", scale) != 0) {
            return ahead - kStep;
        }
    }
    return kHorizon;
}

void AnimationLayer::noteMotion(GraphicsContext& context, core::Date time, double shift,
                                double shownOpacity, double shownScale) const {
    if (!isAnimating(time, shift)) {
        return;
    }
    // Where the layer shows at its larger scale now or at rest, so that the area holds the
    // layer's pictures before and after this frame; anything else animated notes its own.
    const double largest = std::max({std::abs(shownScale), std::abs(scale), 1.0});
    // A layer visible now is calm for 0 s. Otherwise the result is how long it stays unseen.
    const double calm = shownOpacity > 0 && shownScale != 0 ? 0 : unseenFor(time, shift);
    context.saveGState();
    context.translate(position.x, position.y);
    context.scale(largest, largest);
    context.translate(-anchorPoint.x * bounds.width(), -anchorPoint.y * bounds.height());
    FrameMotion::note(context, {0, 0, bounds.width(), bounds.height()}, calm);
    context.restoreGState();
}

double AnimationLayer::presentationOpacity(core::Date time) const {
    const auto values = presentationValues(time);
    const auto found = values.find("opacity");
    return found != values.end() ? numberValue(found->second) : opacity;
}

void AnimationLayer::draw(GraphicsContext& context, core::Date time, double shift) const {
    const auto values = presentationValues(time, shift);
    auto number = [&](const char* key, double model) {
        const auto found = values.find(key);
        return found != values.end() ? numberValue(found->second) : model;
    };
    const double shownOpacity = number("opacity", opacity);
    const double shownScale = number("transform.scale.xy", scale);
    noteMotion(context, time, shift, shownOpacity, shownScale);
    // An invisible layer skips drawing, but its motion was already noted above.
    if (shownOpacity <= 0 || shownScale == 0) {
        return;
    }
    std::optional<Image> shownContents = contents;
    if (const auto found = values.find("contents"); found != values.end()) {
        // Only an image under "contents" replaces the model contents; a number there is ignored.
        if (const auto* image = std::get_if<Image>(&found->second)) {
            shownContents = *image;
        }
    }

    cairo_t* cr = context.cairo();
    context.saveGState();
    context.translate(position.x, position.y);
    context.scale(shownScale, shownScale);
    context.translate(-anchorPoint.x * bounds.width() - bounds.x(),
                      -anchorPoint.y * bounds.height() - bounds.y());
    const bool grouped = shownOpacity < 1;
    // With partial opacity, the background, contents and sublayers are painted into a group and
    // faded as one, so their overlaps do not darken twice.
    if (grouped) {
        cairo_push_group(cr);
    }
    if (backgroundColor_) {
        context.beginPath();
        context.addRoundedRect(bounds, cornerRadius);
        context.setFillColor(*backgroundColor_);
        context.fillPath();
    }
    if (shownContents) {
        context.drawImage(*shownContents, bounds);
    }
    drawSublayers(context, time, shift);
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, shownOpacity);
    }
    context.restoreGState();
}

void AnimationLayer::drawSublayers(GraphicsContext& context, core::Date time, double shift) const {
    for (const auto& sublayer : sublayers_) {
        sublayer->draw(context, time, shift);
    }
}

void ReplicatorLayer::draw(GraphicsContext& context, core::Date time, double shift) const {
    // The replicator's own background and contents once, then its copies.
    const auto values = presentationValues(time, shift);
    const auto found = values.find("opacity");
    const double shownOpacity = found != values.end() ? numberValue(found->second) : opacity;
    // The replicator notes its motion at its model scale and draws without scaling.
    noteMotion(context, time, shift, shownOpacity, scale);
    if (shownOpacity <= 0) {
        return;
    }
    context.saveGState();
    context.translate(position.x - anchorPoint.x * bounds.width() - bounds.x(),
                      position.y - anchorPoint.y * bounds.height() - bounds.y());
    if (backgroundColor()) {
        context.beginPath();
        context.addRoundedRect(bounds, cornerRadius);
        context.setFillColor(*backgroundColor());
        context.fillPath();
    }
    // At least one copy is drawn even when instanceCount_ is 0 or negative. Copy i runs the
    // sublayers' animations i × instanceDelay_ seconds later; with a delay of 0.1 and three
    // copies, the shifts are 0, 0.1 and 0.2 plus the incoming shift.
    for (long i = 0; i < std::max(1L, instanceCount_); ++i) {
        drawSublayers(context, time, shift + static_cast<double>(i) * instanceDelay_);
    }
    context.restoreGState();
}

}  // namespace platform::graphics
