#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/graphics/animation.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"

namespace platform::graphics {

class GraphicsContext;

/// A drawing layer with keyed animations, as marker halos and pulses are built: bounds,
/// position of its anchor in the superlayer, background, corner radius, contents, opacity
/// and scale, and sublayers. Held by std::shared_ptr; a layer knows its superlayer by a
/// plain back pointer that the superlayer clears.
///
/// Animations are descriptors: the layer keeps each with the time it was added, and
/// presentationValues() samples them at a time. draw() shows that presentation.
class AnimationLayer : public std::enable_shared_from_this<AnimationLayer> {
  public:
    AnimationLayer() = default;
    virtual ~AnimationLayer();
    AnimationLayer(const AnimationLayer&) = delete;
    AnimationLayer& operator=(const AnimationLayer&) = delete;

    static std::shared_ptr<AnimationLayer> make() { return std::make_shared<AnimationLayer>(); }
    /// A class name for dumps and tests.
    virtual std::string className() const { return "AnimationLayer"; }

    // Model values -----------------------------------------------------------------------
    Rect bounds;
    /// Where the anchor point (the centre by default) sits in the superlayer.
    Point position;
    Point anchorPoint{0.5, 0.5};
    double contentsScale = 1;
    std::optional<Image> contents;
    double opacity = 1;
    double cornerRadius = 0;
    /// The uniform scale of the layer's transform ("transform.scale.xy").
    double scale = 1;

    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    /// Virtual so that a layer may follow its colour (a pulse copies it to its circle).
    virtual void setBackgroundColor(std::optional<Color> color) {
        backgroundColor_ = std::move(color);
    }

    // Tree -------------------------------------------------------------------------------
    std::shared_ptr<AnimationLayer> superlayer() const;
    const std::vector<std::shared_ptr<AnimationLayer>>& sublayers() const { return sublayers_; }
    /// Adds on top; a sublayer added again moves to the top.
    void addSublayer(const std::shared_ptr<AnimationLayer>& layer);
    void removeFromSuperlayer();
    /// Counts the changes of every layer tree (a sublayer added or removed anywhere), so
    /// that what was read of a layer's sublayers can be kept until the count moves.
    static std::uint64_t treeChanges();

    // Animations ---------------------------------------------------------------------------
    /// Runs `animation` from now under `key`, replacing one under the same key. The layer
    /// keeps the object itself, so later changes to it take effect.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    /// Removes every animation; each one's delegate hears that it stopped unfinished, on a
    /// later turn of the main queue.
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    std::shared_ptr<Animation> animation(const std::string& key) const;

    /// The animated values at `time` (seconds `shift` earlier for a delayed copy).
    AnimationValues presentationValues(core::Date time, double shift = 0) const;
    /// Whether an animation still runs at `time` (seconds `shift` earlier).
    bool isAnimating(core::Date time, double shift = 0) const;
    /// The opacity shown at `time`: the animated value when one is running.
    double presentationOpacity(core::Date time) const;

    /// Draws the layer's presentation at `time` in its superlayer's space; `shift` delays
    /// every animation (the copies of a replicator).
    virtual void draw(GraphicsContext& context, core::Date time, double shift = 0) const;

  protected:
    /// Notes the layer's area as in motion while an animation runs (drawing at `time`),
    /// calm for as long as it stays unseen.
    void noteMotion(GraphicsContext& context, core::Date time, double shift, double shownOpacity,
                    double shownScale) const;
    /// Seconds from `time` that the layer shows nothing (transparent or scaled to nothing),
    /// looked ahead a little way.
    double unseenFor(core::Date time, double shift) const;
    void drawSublayers(GraphicsContext& context, core::Date time, double shift) const;

  private:
    struct Running {
        std::string key;
        std::shared_ptr<Animation> animation;
        core::Date added;
    };
    void announceStop(const std::shared_ptr<Animation>& animation) const;

    std::optional<Color> backgroundColor_;
    AnimationLayer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<AnimationLayer>> sublayers_;
    std::vector<Running> animations_;
};

/// A layer that draws its sublayers `instanceCount` times, each copy's animations
/// `instanceDelay` seconds behind the one before.
class ReplicatorLayer : public AnimationLayer {
  public:
    std::string className() const override { return "ReplicatorLayer"; }

    virtual void setInstanceCount(long count) { instanceCount_ = count; }
    long instanceCount() const { return instanceCount_; }
    void setInstanceDelay(double seconds) { instanceDelay_ = seconds; }
    double instanceDelay() const { return instanceDelay_; }

    void draw(GraphicsContext& context, core::Date time, double shift = 0) const override;

  private:
    long instanceCount_ = 1;
    double instanceDelay_ = 0;
};

}  // namespace platform::graphics
