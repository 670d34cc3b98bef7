#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/trait_collection.hpp"
#include "platform/ui/accessibility.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/input_event.hpp"
#include "platform/ui/layer.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::ui {

class ViewController;
class Window;

enum class ContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};

/// How a view follows its superview's size changes.
enum AutoresizingMask : unsigned {
    autoresizingNone = 0,
    flexibleLeftMargin = 1 << 0,
    flexibleWidth = 1 << 1,
    flexibleRightMargin = 1 << 2,
    flexibleTopMargin = 1 << 3,
    flexibleHeight = 1 << 4,
    flexibleBottomMargin = 1 << 5,
};

enum class TintAdjustmentMode { automatic, normal, dimmed };

/// A node of the retained view tree: a rectangle in its superview with colours, layer
/// properties, accessibility and subviews. Views are held by std::shared_ptr; a view owns
/// its subviews and knows its superview by a plain back pointer, which the superview clears
/// when it goes. So a view may add subviews in its own constructor, before any shared
/// pointer to it exists.
///
/// Nothing is drawn until the renderer walks the tree; every property the screens set can
/// be read back, which is what tests check.
class View : public std::enable_shared_from_this<View> {
  public:
    View();
    explicit View(const graphics::Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    /// The class name shown in dumps ("Label", or a subclass's own name).
    virtual std::string className() const;

    // Geometry -------------------------------------------------------------------------
    graphics::Rect frame() const { return frame_; }
    /// Moves and resizes; a new size resizes autoresizing subviews and asks for layout.
    void setFrame(const graphics::Rect& frame);
    graphics::Rect bounds() const { return bounds_; }
    void setBounds(const graphics::Rect& bounds);
    graphics::Point center() const { return frame_.center(); }
    void setCenter(graphics::Point center);
    /// Drawn around the centre; frames and conversions ignore it.
    const graphics::AffineTransform& transform() const { return transform_; }
    void setTransform(const graphics::AffineTransform& transform) { transform_ = transform; }

    // Hierarchy ------------------------------------------------------------------------
    /// Null also while the superview is still being constructed.
    std::shared_ptr<View> superview() const {
        return superview_ != nullptr ? superview_->weak_from_this().lock() : nullptr;
    }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    /// Adds on top (moving the view from any other superview).
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    /// Adds each view on top in turn, as addSubview() one by one would, looking up this
    /// view's window once (a map adds thousands of markers at once).
    template <class Sub>
    requires std::derived_from<Sub, View>
    void addSubviews(std::span<const std::shared_ptr<Sub>> views) {
        const Window* holderWindow = beginAddingSubviews(views.size());
        bool added = false;
        for (const auto& view : views) {
            added = appendSubview(view, holderWindow) || added;
        }
        if (added) {
            setNeedsLayout();
        }
    }
    void insertSubviewBelow(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    /// Removes those of `views` that are subviews of this one, in one pass over the list
    /// (as each one's removeFromSuperview would, without searching the list for each).
    void removeSubviews(const std::vector<View*>& views);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    /// Puts the subviews in another order: the one at `order[i]` goes to place i (`order`
    /// holds each place once; a list of another size is ignored).
    void reorderSubviews(std::span<const std::uint32_t> order);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendant(const View& ancestor) const;
    /// This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    /// The window at the root of the tree, if the view is in one.
    std::shared_ptr<Window> window() const;
    /// The controller whose root view this is, if any.
    std::shared_ptr<ViewController> owningViewController() const { return controller_.lock(); }

    // Appearance -----------------------------------------------------------------------
    const std::optional<graphics::Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<graphics::Color> color) {
        backgroundColor_ = std::move(color);
    }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        hidden_ = hidden;
        drawnStateChanged();
    }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return clipsToBounds_ || (rare_ && rare_->layer.masksToBounds); }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    /// A backdrop that reaches past the edge of its window or container on purpose (so that
    /// a bounce never shows a gap); screen checks take it as meant.
    bool overhangsDeliberately() const { return overhangsDeliberately_; }
    void setOverhangsDeliberately(bool overhangs) { overhangsDeliberately_ = overhangs; }
    /// A view that stands over its superview's content where that content is on show (a
    /// banner over a list): it stays in front of the subviews added after it, and is laid out
    /// again whenever the superview's bounds change, a scroll's included, so that it can keep
    /// its place in sight.
    bool floatsOverContent() const { return floatsOverContent_; }
    void setFloatsOverContent(bool floats) { floatsOverContent_ = floats; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    /// The layer to change (made on first use: most views never have one set).
    Layer& layer() { return rare().layer; }
    const Layer& layer() const { return rareOrNone().layer; }

    /// The tint in effect: this view's own, else the nearest ancestor's, else system blue.
    graphics::Color tintColor() const;
    const std::optional<graphics::Color>& ownTintColor() const { return rareOrNone().tintColor; }
    void setTintColor(std::optional<graphics::Color> color);
    TintAdjustmentMode tintAdjustmentMode() const { return tintAdjustmentMode_; }
    void setTintAdjustmentMode(TintAdjustmentMode mode) { tintAdjustmentMode_ = mode; }
    virtual void tintColorDidChange() {}

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // Accessibility --------------------------------------------------------------------
    const std::optional<std::string>& accessibilityLabel() const {
        return rareOrNone().accessibilityLabel;
    }
    void setAccessibilityLabel(std::optional<std::string> text) {
        rare().accessibilityLabel = std::move(text);
    }
    const std::optional<std::string>& accessibilityHint() const {
        return rareOrNone().accessibilityHint;
    }
    void setAccessibilityHint(std::optional<std::string> text) {
        rare().accessibilityHint = std::move(text);
    }
    const std::optional<std::string>& accessibilityValue() const {
        return rareOrNone().accessibilityValue;
    }
    void setAccessibilityValue(std::optional<std::string> text) {
        rare().accessibilityValue = std::move(text);
    }
    const std::optional<std::string>& accessibilityLanguage() const {
        return rareOrNone().accessibilityLanguage;
    }
    void setAccessibilityLanguage(std::optional<std::string> language) {
        rare().accessibilityLanguage = std::move(language);
    }
    const std::optional<std::string>& accessibilityIdentifier() const {
        return rareOrNone().accessibilityIdentifier;
    }
    void setAccessibilityIdentifier(std::optional<std::string> identifier) {
        rare().accessibilityIdentifier = std::move(identifier);
    }
    /// Whether VoiceOver stops on this view (labels, buttons and controls: yes by default).
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }
    std::uint64_t accessibilityTraits() const { return accessibilityTraits_; }
    void setAccessibilityTraits(std::uint64_t traits) { accessibilityTraits_ = traits; }

    // Layout ---------------------------------------------------------------------------
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    /// Keeps the frame equal to the superview's bounds less the insets (none: stop).
    void pinToSuperview(std::optional<graphics::EdgeInsets> insets = graphics::EdgeInsets{});
    const std::optional<graphics::EdgeInsets>& pinnedInsets() const {
        return rareOrNone().pinnedInsets;
    }
    /// Constants of layout constraints that screens name and change ("bottomSpace").
    void setConstraintConstant(const std::string& name, double value);
    std::optional<double> constraintConstant(const std::string& name) const;
    const std::map<std::string, double>& constraintConstants() const {
        return rareOrNone().constraints;
    }
    graphics::EdgeInsets safeAreaInsets() const;
    void setSafeAreaInsets(const graphics::EdgeInsets& insets);
    /// The bounds less the safe area's left and right insets: where the content of a row, a
    /// header or a bar goes while its background spans the whole width.
    graphics::Rect boundsBetweenSafeSides() const;

    void setNeedsLayout() {
        needsLayout_ = true;
        drawnStateChanged();
    }
    bool needsLayout() const { return needsLayout_; }
    /// Lays out this view if asked to, then its subviews, top-down (unless it lays them out
    /// itself).
    void layoutIfNeeded();
    /// Whether the view lays out its own subviews (a map placing thousands of markers), so the
    /// layout walk neither pins nor visits them.
    virtual bool laysOutOwnSubviews() const { return false; }
    /// Positions subviews; the default does nothing (pins and autoresizing apply anyway).
    virtual void layoutSubviews() {}
    /// A subview's content came or went (a label's text), which a holder that lays its
    /// subviews out by their content answers by laying out again; the default ignores it.
    virtual void subviewContentChanged() {}
    /// The size that fits within `size`; by default the current size.
    virtual graphics::Size sizeThatFits(graphics::Size size) const;
    void sizeToFit();
    /// The natural size of the content; -1 for a dimension without one.
    virtual graphics::Size intrinsicContentSize() const { return {-1, -1}; }

    // Traits ---------------------------------------------------------------------------
    /// The window's traits (or the current ones), with this view's style override.
    graphics::TraitCollection traitCollection() const;
    graphics::UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(graphics::UserInterfaceStyle style) {
        overrideStyle_ = style;
    }
    virtual void traitCollectionDidChange(const std::optional<graphics::TraitCollection>& previous);

    // Drawing --------------------------------------------------------------------------
    /// Draws the view's own content in its bounds; background, border and subviews are
    /// drawn around it by the renderer.
    virtual void draw(graphics::GraphicsContext& context, const graphics::Rect& rect);
    void setNeedsDisplay() { ++displayRequests_; }
    /// Whether draw() also draws the subviews (a map blitting thousands of markers), so the
    /// renderer does not walk them.
    virtual bool drawsOwnSubviews() const { return false; }
    /// Whether draw() paints every pixel of the bounds opaquely, so that a renderer drawing
    /// it into a used bitmap need not clear the bitmap first.
    virtual bool drawsOpaqueBounds() const { return false; }
    int displayRequestCount() const { return displayRequests_; }

    // Events ---------------------------------------------------------------------------
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return rareOrNone().gestureRecognizers;
    }
    virtual bool pointInside(graphics::Point point) const;

    // Touches (see InputDispatcher): a touch that begins over this view, or over a subview
    // that does not take it, is offered here; taking it (true) brings its moves and its end
    // or cancellation here too. Locations are in the window's points.
    virtual bool touchBegan(const Touch& /*touch*/) { return false; }
    virtual void touchMoved(const Touch& /*touch*/) {}
    virtual void touchEnded(const Touch& /*touch*/) {}
    /// The touch went to something else (a drag, a long press) or was abandoned.
    virtual void touchCancelled() {}
    /// A long press no gesture recognizer took, at a point of this view: opens the context
    /// menu the view registered. False when the view has none.
    virtual bool beginContextMenu(graphics::Point /*locationInView*/) { return false; }

    // Keys and text: the first responder gets them, then its superviews in turn ----------
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool isFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    /// A key press; true when this view acted on it.
    virtual bool keyPressed(Key /*key*/) { return false; }
    /// Typed text (UTF-8); true when this view took it.
    virtual bool insertText(const std::string& /*text*/) { return false; }

    /// The rectangle (in this view's bounds) of the part of the view that the user knows by
    /// `name`: its title, text or accessibility label, or an item's. `tap LABEL` touches its
    /// centre. The default matches the accessibility label with the whole view.
    virtual std::optional<graphics::Rect> rectNamed(const std::string& name) const;
    /// The deepest visible, interactive view under the point (in this view's bounds).
    virtual std::shared_ptr<View> hitTest(graphics::Point point);
    /// A finger's drag (see InputDispatcher) moved by `delta` points
    /// over this view. True when the view took it; otherwise the superview is asked.
    virtual bool pointerDragged(graphics::Point /*delta*/) { return false; }
    /// The first move of a drag: where it started (this view's bounds) and how far it went.
    /// Views that act on where a drag starts (a list's row) take it here; by default it is
    /// the first pointerDragged().
    virtual bool pointerDragBegan(graphics::Point /*startInView*/, graphics::Point translation) {
        return pointerDragged(translation);
    }
    /// The drag that this view took has ended.
    virtual void pointerDragEnded() {}
    /// A wheel turned at `point` (this view's coordinates) by `delta` points of scrolling
    /// (y > 0 towards the content's end). True when the view took it.
    virtual bool pointerScrolled(graphics::Point /*point*/, graphics::Point /*delta*/) {
        return false;
    }

    // Coordinates (transforms are not taken into account) -------------------------------
    graphics::Point convertToWindow(graphics::Point point) const;
    graphics::Point convertFromWindow(graphics::Point point) const;
    graphics::Point convert(graphics::Point point, const View* to) const;
    graphics::Rect convert(const graphics::Rect& rect, const View* to) const;
    /// Where a rectangle of this view's bounds is drawn in the window: through the transform
    /// of this view and of every view that holds it (each about its own centre), as the
    /// renderer draws them; the box around it when a transform turns it.
    graphics::Rect drawnRectInWindow(const graphics::Rect& rect) const;

    // Dump -----------------------------------------------------------------------------
    /// Adds this view's properties to its dump entry; subclasses call the base first.
    virtual void describe(ViewDescription& out) const;

    // Animation ------------------------------------------------------------------------
    /// Applies the changes at once and calls the completion with true before returning
    /// (there is nothing to watch move); the request is recorded as a "view.animate" side
    /// effect with its duration.
    static void animate(double duration, const std::function<void()>& animations,
                        const std::function<void(bool)>& completion = {}, double delay = 0);

  protected:
    /// Puts `view` in `slot` in place of the part held there: the old part leaves this view,
    /// the new one joins it at `index` (on top when none).
    template <class Part>
    void replacePart(std::shared_ptr<Part>& slot, std::shared_ptr<Part> view,
                     std::optional<std::size_t> index = std::nullopt) {
        if (slot) {
            slot->removeFromSuperview();
        }
        slot = std::move(view);
        if (slot) {
            insertSubview(slot, index.value_or(subviews_.size()));
        }
    }

    /// Resigns whichever other view of the window is the first responder (one at a time).
    void resignOtherFirstResponders();

    /// Called when the view has moved to another superview or window.
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    /// Called after the frame, bounds, visibility or alpha changed or a layout was asked
    /// for: a view whose owner keeps what it last read of it (a map's markers, read for
    /// thousands per frame) tells the owner here.
    virtual void drawnStateChanged() {}

  private:
    friend class ViewController;
    friend class Window;
    void resizeSubviews(graphics::Size oldSize);
    /// Where a subview that does not float goes when asked for `index`: below the views that
    /// float on top.
    std::size_t belowFloating(const View& view, std::size_t index) const;
    void insertSubviewNextTo(const std::shared_ptr<View>& view,
                             const std::shared_ptr<View>& sibling, std::size_t offset);
    void notifyMovedToWindow();
    void detachFromSuperview();
    /// The window holding this view, without taking a reference to it.
    const Window* windowPointer() const;
    /// addSubviews(): room for `count` more; this view's window.
    const Window* beginAddingSubviews(std::size_t count);
    /// addSubviews(): adds one on top, its window told when `holderWindow` is another;
    /// whether it was added.
    bool appendSubview(std::shared_ptr<View> view, const Window* holderWindow);

    // What a map reads of each of its thousands of markers per frame comes first, together.
    graphics::Rect frame_;
    graphics::Rect bounds_;
    bool hidden_ = false;
    bool needsLayout_ = true;
    double alpha_ = 1.0;
    graphics::AffineTransform transform_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<ViewController> controller_;

    std::optional<graphics::Color> backgroundColor_;
    bool opaque_ = false;
    bool clipsToBounds_ = false;
    bool overhangsDeliberately_ = false;
    bool floatsOverContent_ = false;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    TintAdjustmentMode tintAdjustmentMode_ = TintAdjustmentMode::automatic;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;

    bool accessibilityElement_ = false;
    std::uint64_t accessibilityTraits_ = accessibilityTraitNone;

    unsigned autoresizingMask_ = autoresizingNone;

    graphics::UserInterfaceStyle overrideStyle_ = graphics::UserInterfaceStyle::unspecified;
    int displayRequests_ = 0;
    /// What few views set, apart (made when first set): a map holds tens of thousands of
    /// markers that set none of it, and each would otherwise carry it.
    struct Rare {
        Layer layer;
        std::optional<graphics::Color> tintColor;
        std::optional<std::string> accessibilityLabel;
        std::optional<std::string> accessibilityHint;
        std::optional<std::string> accessibilityValue;
        std::optional<std::string> accessibilityLanguage;
        std::optional<std::string> accessibilityIdentifier;
        std::optional<graphics::EdgeInsets> pinnedInsets;
        std::map<std::string, double> constraints;
        std::optional<graphics::EdgeInsets> safeAreaInsets;
        std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers;
    };
    Rare& rare() {
        if (!rare_) {
            rare_ = std::make_unique<Rare>();
        }
        return *rare_;
    }
    const Rare& rareOrNone() const;
    /// What a view without its rare part reads.
    static const Rare& noRare();
    std::unique_ptr<Rare> rare_;
};

}  // namespace platform::ui
