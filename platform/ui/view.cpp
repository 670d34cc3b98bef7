/*
 * Implements the view tree: frame and bounds geometry, subview insertion and removal with
 * window-move notices, autoresizing, layout passes, tint and trait inheritance, hit-testing,
 * coordinate conversion and a textual description. Each view owns its subviews through shared_ptr
 * and points back to its superview through a raw pointer, so that pointer is cleared whenever a
 * view leaves the list, as detachFromSuperview, removeSubviews and the destructor do.
 * insertSubview, appendSubview and bringSubviewToFront pass their index through belowFloating,
 * which keeps a non-floating view below the floating views at the end of the list. Rarely set
 * properties live in a Rare block that may be absent; readers go through rareOrNone, which stands
 * in a shared empty block.
 */
#include "platform/ui/view.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/thread_check.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/class_name.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

View::View() {
    RIRI_CHECK_MAIN_QUEUE();
}

View::View(const graphics::Rect& frame)
    : frame_(frame), bounds_(0, 0, frame.width(), frame.height()) {
    RIRI_CHECK_MAIN_QUEUE();
}

View::~View() {
    RIRI_CHECK_MAIN_QUEUE();
    // Subviews may outlive this view through other owners; clearing their back pointers keeps them
    // from reaching a destroyed superview.
    for (const auto& sub : subviews_) {
        sub->superview_ = nullptr;
    }
}

std::string View::className() const {
    // typeid on the dereferenced this gives the dynamic type, so a subclass without its own
    // override still reports its own name.
    return unqualifiedClassName(typeid(*this));
}

// The bounds keep their origin and take the new size.
void View::setFrame(const graphics::Rect& frame) {
    RIRI_CHECK_MAIN_QUEUE();
    const graphics::Size oldSize = bounds_.size;
    frame_ = frame;
    bounds_.size = frame.size;
    // Subviews are autoresized and layout is requested only when the size changes; a pure move
    // only marks the drawn state.
    if (!(oldSize == frame.size)) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
    drawnStateChanged();
}

void View::setBounds(const graphics::Rect& bounds) {
    RIRI_CHECK_MAIN_QUEUE();
    const graphics::Size oldSize = bounds_.size;
    const bool changed = !(bounds_ == bounds);
    bounds_ = bounds;
    // The frame is rebuilt around its existing centre: a 100x50 frame centred at (60,40) that is
    // given 200x50 bounds becomes (-40,15,200,50).
    const graphics::Point c = frame_.center();
    frame_ = graphics::Rect(c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(),
                            bounds.height());
    if (!(oldSize == bounds.size)) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
    // Any bounds change, including a change of origin alone, asks the floating subviews to lay out
    // again. Views that lay out their own subviews are left to do it themselves.
    if (changed && !laysOutOwnSubviews()) {
        for (const auto& sub : subviews_) {
            if (sub->floatsOverContent_) {
                sub->setNeedsLayout();
            }
        }
    }
    drawnStateChanged();
}

void View::setCenter(graphics::Point center) {
    // Moves the frame only; bounds and subviews are untouched, so no layout is requested.
    frame_.origin = {center.x - frame_.width() / 2, center.y - frame_.height() / 2};
    drawnStateChanged();
}

void View::resizeSubviews(graphics::Size oldSize) {
    const double dw = bounds_.width() - oldSize.width;
    const double dh = bounds_.height() - oldSize.height;
    for (const auto& sub : subviews_) {
        const unsigned mask = sub->autoresizingMask_;
        if (mask == autoresizingNone) {
            continue;
        }
        graphics::Rect f = sub->frame_;
        // Splits one axis's size change among its flexible parts in proportion to their old
        // lengths. Example: width grows from 300 to 400 for a subview at x 50, width 100, with a
        // flexible left margin and width: the total is 150, so the left margin gains 33.3 and the
        // width 66.7. When the flexible parts add up to zero or less, the change is split evenly.
        auto share = [](double delta, bool a, bool b, bool c, double wa, double wb, double wc,
                        double& da, double& db, double& dc) {
            const double total = (a ? wa : 0) + (b ? wb : 0) + (c ? wc : 0);
            const int flexible = (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0);
            da = db = dc = 0;
            if (flexible == 0) {
                return;
            }
            if (total <= 0) {
                const double part = delta / flexible;
                da = a ? part : 0;
                db = b ? part : 0;
                dc = c ? part : 0;
                return;
            }
            da = a ? delta * wa / total : 0;
            db = b ? delta * wb / total : 0;
            dc = c ? delta * wc / total : 0;
        };
        double dl = 0, dwid = 0, dr = 0;
        // The right margin is measured against the old width, since bounds_ already holds the new
        // size.
        share(dw, mask & flexibleLeftMargin, mask & flexibleWidth, mask & flexibleRightMargin,
              f.x(), f.width(), oldSize.width - f.maxX(), dl, dwid, dr);
        double dt = 0, dhei = 0, db = 0;
        share(dh, mask & flexibleTopMargin, mask & flexibleHeight, mask & flexibleBottomMargin,
              f.y(), f.height(), oldSize.height - f.maxY(), dt, dhei, db);
        // setFrame recurses: a subview whose size changed autoresizes its own subviews in turn.
        sub->setFrame(graphics::Rect(f.x() + dl, f.y() + dt, f.width() + dwid, f.height() + dhei));
    }
}

// Sends no notices and requests no layout; callers do both.
void View::detachFromSuperview() {
    if (superview_ != nullptr) {
        // A view is among its superview's subviews once: the search stops there (a map
        // holds thousands of markers).
        auto& siblings = superview_->subviews_;
        const auto found = std::find_if(siblings.begin(), siblings.end(),
                                        [this](const auto& v) { return v.get() == this; });
        if (found != siblings.end()) {
            siblings.erase(found);
        }
    }
    // Cleared even when the view was not found in the list.
    superview_ = nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    RIRI_CHECK_MAIN_QUEUE();
    // Refuses null, this view itself, and any of its ancestors (isDescendant walks this view's
    // superview chain), any of which would make a cycle.
    if (!view || view.get() == this || isDescendant(*view)) {
        return;
    }
    // Worked out before detaching, since detaching changes the view's window. A view moved within
    // the same window is not told it moved to a window.
    const bool windowChanges = view->windowPointer() != windowPointer();
    view->detachFromSuperview();
    // A non-floating view lands below the trailing floating views, and an index past the end
    // counts as the end.
    index = belowFloating(*view, index);
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    if (windowChanges) {
        view->notifyMovedToWindow();
    }
    setNeedsLayout();
}

// Reserves room for a batch and returns this view's window for the appendSubview calls, so each
// append skips the walk to the root. The returned window holds only while this view stays in the
// same tree.
const Window* View::beginAddingSubviews(std::size_t count) {
    RIRI_CHECK_MAIN_QUEUE();
    subviews_.reserve(subviews_.size() + count);
    return windowPointer();
}

// Unlike insertSubview it skips the main-queue check and requests no layout; the caller does that
// after the batch. Returns false for a refused view.
bool View::appendSubview(std::shared_ptr<View> view, const Window* holderWindow) {
    if (!view || view.get() == this || isDescendant(*view)) {
        return false;
    }
    const bool windowChanges = view->windowPointer() != holderWindow;
    view->detachFromSuperview();
    // Reference taken before the shared_ptr is moved into the list.
    View& added = *view;
    const std::size_t index = belowFloating(added, subviews_.size());
    if (index == subviews_.size()) {
        subviews_.push_back(std::move(view));
    } else {
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
    }
    added.superview_ = this;
    added.didMoveToSuperview();
    if (windowChanges) {
        added.notifyMovedToWindow();
    }
    return true;
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    insertSubviewNextTo(view, sibling, 0);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    insertSubviewNextTo(view, sibling, 1);
}

void View::insertSubviewNextTo(const std::shared_ptr<View>& view,
                               const std::shared_ptr<View>& sibling, std::size_t offset) {
    // Out first, so that the sibling's index is the one the view goes next to.
    if (view && view->superview_ == this) {
        view->detachFromSuperview();
    }
    // A sibling that is not a subview, or null, sends the view to the end through addSubview.
    const auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    // Offset 0 takes the sibling's index and pushes the sibling up by one; offset 1 goes just
    // after it. belowFloating may still lower either.
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()) + offset);
}

void View::removeFromSuperview() {
    RIRI_CHECK_MAIN_QUEUE();
    View* parent = superview_;
    if (parent == nullptr) {
        return;
    }
    // Keep this view alive while it is detached; the superview may hold the last reference.
    auto self = shared_from_this();
    // Recorded before detaching, since afterwards window() can no longer reach the root.
    const bool wasInWindow = window() != nullptr;
    detachFromSuperview();
    // The former superview lays out again; this view is told it moved, and told about the window
    // only if it had been in one.
    parent->setNeedsLayout();
    didMoveToSuperview();
    if (wasInWindow) {
        notifyMovedToWindow();
    }
}

void View::removeSubviews(const std::vector<View*>& views) {
    RIRI_CHECK_MAIN_QUEUE();
    // Marked by their cleared back pointer, then taken out together: one at a time, each
    // would search and shift the whole list (a map lets hundreds of its thousands of markers
    // go at once).
    std::vector<const View*> marked;
    marked.reserve(views.size());
    for (View* view : views) {
        // A view that is not one of this view's subviews is skipped, and so is a view listed
        // twice: the second time its back pointer is already null.
        if (view != nullptr && view->superview_ == this) {
            view->superview_ = nullptr;
            marked.push_back(view);
        }
    }
    if (marked.empty()) {
        return;
    }
    // Looked up in a sorted list rather than in each subview, whose memory lies scattered
    // (tens of thousands of markers stay while a few hundred go).
    std::sort(marked.begin(), marked.end());
    // Held until told, since this list may have held their last reference.
    std::vector<std::shared_ptr<View>> gone;
    gone.reserve(marked.size());
    // Compacts in place: kept views move toward the front in their order, removed ones into gone,
    // and the leftover tail is erased.
    auto kept = subviews_.begin();
    for (auto& sub : subviews_) {
        if (std::binary_search(marked.begin(), marked.end(), sub.get())) {
            gone.push_back(std::move(sub));
        } else {
            // Skips the self-move while nothing has been removed yet.
            if (&*kept != &sub) {
                *kept = std::move(sub);
            }
            ++kept;
        }
    }
    subviews_.erase(kept, subviews_.end());
    // Each removed view was in this view's window, so one answer serves them all.
    const bool inWindow = window() != nullptr;
    setNeedsLayout();
    for (const auto& view : gone) {
        view->didMoveToSuperview();
        if (inWindow) {
            view->notifyMovedToWindow();
        }
    }
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // Parent first, then children; the list is copied because a didMoveToWindow handler may add or
    // remove subviews during the walk.
    for (const auto& sub : std::vector(subviews_)) {
        sub->notifyMovedToWindow();
    }
}

// order[i] names the current index of the view that goes to place i: with A,B,C, the order {2,0,1}
// gives C,A,B. An order of the wrong length, or with an index out of range or used twice, leaves
// the list unchanged. Floating views are not kept on top here.
void View::reorderSubviews(std::span<const std::uint32_t> order) {
    if (order.size() != subviews_.size()) {
        return;
    }
    std::vector<bool> placed(subviews_.size(), false);
    for (const std::uint32_t place : order) {
        if (place >= placed.size() || placed[place]) {
            return;
        }
        placed[place] = true;
    }
    std::vector<std::shared_ptr<View>> reordered;
    reordered.reserve(subviews_.size());
    // Moved, each place being taken once: copies would touch every view's count, scattered
    // over the heap.
    for (const std::uint32_t place : order) {
        reordered.push_back(std::move(subviews_[place]));
    }
    subviews_ = std::move(reordered);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    // The front is the end of the list, which hitTest tries first; a non-floating view stops below
    // the floating ones.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it != subviews_.end()) {
        subviews_.erase(it);
        const std::size_t index = belowFloating(*view, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    }
}

// Example: with subviews A,B,F1,F2, of which F1 and F2 float, a non-floating view asked for index
// 4 gets 2, while a floating view keeps 4.
std::size_t View::belowFloating(const View& view, std::size_t index) const {
    std::size_t limit = subviews_.size();
    if (!view.floatsOverContent_) {
        while (limit > 0 && subviews_[limit - 1]->floatsOverContent_) {
            --limit;
        }
    }
    return std::min(index, limit);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it != subviews_.end()) {
        subviews_.erase(it);
        // Index 0 directly, without belowFloating.
        subviews_.insert(subviews_.begin(), view);
    }
}

bool View::isDescendant(const View& ancestor) const {
    // Walks upward from this view, so a view counts as its own descendant.
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v == &ancestor) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) {
        // Depth-first, this view first, then the subviews in list order; the first match wins. A
        // view not owned by a shared_ptr locks to null.
        return weak_from_this().lock();
    }
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

// Raw-pointer form of window(): compares identity without building a shared_ptr. Null when the
// root is not a Window.
const Window* View::windowPointer() const {
    const View* v = this;
    while (v->superview_ != nullptr) {
        v = v->superview_;
    }
    return dynamic_cast<const Window*>(v);
}

const View::Rare& View::noRare() {
    // One shared empty Rare, returned for views that hold none of their own.
    static const Rare none;
    return none;
}

const View::Rare& View::rareOrNone() const {
    return rare_ ? *rare_ : noRare();
}

std::shared_ptr<Window> View::window() const {
    const View* v = this;
    while (v->superview_ != nullptr) {
        v = v->superview_;
    }
    // const_pointer_cast because the walk runs over const views; the root must be owned by a
    // shared_ptr for lock to succeed.
    auto root = std::const_pointer_cast<View>(v->weak_from_this().lock());
    return std::dynamic_pointer_cast<Window>(root);
}

void View::setAlpha(double alpha) {
    // 1.5 becomes 1 and -0.2 becomes 0.
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    drawnStateChanged();
}

graphics::Color View::tintColor() const {
    // The nearest tint set up the superview chain wins; systemBlue only when no view sets one.
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v->rare_ && v->rare_->tintColor) {
            return *v->rare_->tintColor;
        }
    }
    return graphics::Color::systemBlue();
}

void View::setTintColor(std::optional<graphics::Color> color) {
    rare().tintColor = std::move(color);
    tintColorDidChange();
}

void View::pinToSuperview(std::optional<graphics::EdgeInsets> insets) {
    // Only recorded here: the superview's next layoutIfNeeded sets this frame to its bounds inset
    // by these insets. nullopt unpins.
    rare().pinnedInsets = insets;
    if (auto parent = superview()) {
        parent->setNeedsLayout();
    }
}

void View::setConstraintConstant(const std::string& name, double value) {
    rare().constraints[name] = value;
    setNeedsLayout();
}

std::optional<double> View::constraintConstant(const std::string& name) const {
    const auto& constraints = rareOrNone().constraints;
    if (auto it = constraints.find(name); it != constraints.end()) {
        return it->second;
    }
    return std::nullopt;
}

graphics::EdgeInsets View::safeAreaInsets() const {
    // An explicit value wins. Otherwise it is the parent's insets less how far this frame already
    // sits inside each parent edge, never below zero: with a parent top inset of 44 and a frame
    // starting 20 below the parent's bounds top, the top inset is 24.
    if (rare_ && rare_->safeAreaInsets) {
        return *rare_->safeAreaInsets;
    }
    const View* parent = superview_;
    if (parent == nullptr) {
        return {};
    }
    const graphics::EdgeInsets outer = parent->safeAreaInsets();
    const graphics::Rect pb = parent->bounds();
    return {std::max(0.0, outer.top - (frame_.minY() - pb.minY())),
            std::max(0.0, outer.left - (frame_.minX() - pb.minX())),
            std::max(0.0, outer.bottom - (pb.maxY() - frame_.maxY())),
            std::max(0.0, outer.right - (pb.maxX() - frame_.maxX()))};
}

graphics::Rect View::boundsBetweenSafeSides() const {
    const graphics::EdgeInsets safe = safeAreaInsets();
    const graphics::Rect b = bounds();
    // Only the left and right insets apply; the height stays the full bounds height.
    return {b.x() + safe.left, b.y(), std::max(0.0, b.width() - safe.left - safe.right),
            b.height()};
}

void View::setSafeAreaInsets(const graphics::EdgeInsets& insets) {
    rare().safeAreaInsets = insets;
    setNeedsLayout();
}

void View::layoutIfNeeded() {
    RIRI_CHECK_MAIN_QUEUE();
    if (needsLayout_) {
        // Cleared before layoutSubviews, so a layout request made during this pass stays set
        // afterwards.
        needsLayout_ = false;
        // The controller brackets the whole pass, pinned frames included.
        auto controller = controller_.lock();
        if (controller) {
            controller->willLayoutView();
        }
        // Pinned subviews get their frames before layoutSubviews runs, so an override sees them in
        // place.
        if (!laysOutOwnSubviews()) {
            for (const auto& sub : subviews_) {
                if (sub->rare_ && sub->rare_->pinnedInsets) {
                    sub->setFrame(bounds_.inset(*sub->rare_->pinnedInsets));
                }
            }
        }
        layoutSubviews();
        if (controller) {
            controller->didLayoutView();
        }
    }
    // A view that lays out its own subviews also stops the recursion here.
    if (laysOutOwnSubviews()) {
        return;
    }
    // Copied, since a subview's layout may change this list.
    for (const auto& sub : std::vector(subviews_)) {
        sub->layoutIfNeeded();
    }
}

graphics::Size View::sizeThatFits(graphics::Size) const {
    // The default keeps the current size whatever is proposed.
    return bounds_.size;
}

void View::sizeToFit() {
    // Proposes the current size and keeps the origin.
    const graphics::Size fitted = sizeThatFits({frame_.width(), frame_.height()});
    setFrame(graphics::Rect(frame_.origin, fitted));
}

graphics::TraitCollection View::traitCollection() const {
    // Starts from the current traits, replaced by the window's when there is one. Then the nearest
    // explicit style up the chain overrides only the interface style.
    graphics::TraitCollection traits = graphics::TraitCollection::current();
    if (auto w = window()) {
        traits = w->windowTraits();
    }
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v->overrideStyle_ != graphics::UserInterfaceStyle::unspecified) {
            traits.userInterfaceStyle = v->overrideStyle_;
            break;
        }
    }
    return traits;
}

void View::traitCollectionDidChange(const std::optional<graphics::TraitCollection>&) {}

void View::draw(graphics::GraphicsContext&, const graphics::Rect&) {}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    RIRI_CHECK_MAIN_QUEUE();
    if (!recognizer) {
        return;
    }
    // The recognizer gets a weak back reference while the view's list holds it strongly. Adding
    // one twice lists it twice; std::erase in removal takes out every copy.
    recognizer->view_ = weak_from_this();
    rare().gestureRecognizers.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (rare_) {
        std::erase(rare_->gestureRecognizers, recognizer);
    }
    if (recognizer) {
        recognizer->view_.reset();
    }
}

bool View::pointInside(graphics::Point point) const {
    // Plain bounds containment; subclasses may widen or narrow the touch area.
    return bounds_.contains(point);
}

namespace {

void resignFirstRespondersBut(View& view, const View* keep) {
    if (&view != keep && view.isFirstResponder()) {
        view.resignFirstResponder();
    }
    // Visits the whole subtree over a copied list, since resigning can change it; keep is spared.
    for (const auto& sub : std::vector(view.subviews())) {
        resignFirstRespondersBut(*sub, keep);
    }
}

}  // namespace

void View::resignOtherFirstResponders() {
    // Starts from the window root, so responders outside this view's subtree resign too; nothing
    // happens outside a window.
    if (auto root = window()) {
        resignFirstRespondersBut(*root, this);
    }
}

std::optional<graphics::Rect> View::rectNamed(const std::string& name) const {
    if (accessibilityLabel() == name) {
        // A label match yields the whole bounds, in this view's coordinates.
        return bounds_;
    }
    return std::nullopt;
}

std::shared_ptr<View> View::hitTest(graphics::Point point) {
    // Hidden views, nearly transparent ones (alpha under 0.01), non-interactive ones and points
    // outside the bounds hit nothing, and their subviews are not tried.
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point)) {
        return nullptr;
    }
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        // Subviews are tried last to first, each with the point in its own bounds space: the point
        // minus the frame origin plus the bounds origin.
        const graphics::Point local{point.x - sub->frame_.x() + sub->bounds_.x(),
                                    point.y - sub->frame_.y() + sub->bounds_.y()};
        if (auto hit = sub->hitTest(local)) {
            return hit;
        }
    }
    // No subview took the point, so this view does.
    return weak_from_this().lock();
}

graphics::Point View::convertToWindow(graphics::Point point) const {
    // A point in a view's bounds space lies at (p - bounds.origin + frame.origin) in its
    // superview's bounds space.
    graphics::Point p = point;
    // Transforms are not applied here. The root's own frame is not added, since window coordinates
    // are the root's coordinates.
    for (const View* v = this; v->superview_ != nullptr; v = v->superview_) {
        p.x += v->frame_.x() - v->bounds_.x();
        p.y += v->frame_.y() - v->bounds_.y();
    }
    return p;
}

graphics::Point View::convertFromWindow(graphics::Point point) const {
    // The inverse of a pure translation: subtract where this view's bounds origin lies in the
    // window.
    const graphics::Point origin = convertToWindow({0, 0});
    return {point.x - origin.x, point.y - origin.y};
}

graphics::Point View::convert(graphics::Point point, const View* to) const {
    const graphics::Point inWindow = convertToWindow(point);
    // A null target means window coordinates.
    return to != nullptr ? to->convertFromWindow(inWindow) : inWindow;
}

graphics::Rect View::convert(const graphics::Rect& rect, const View* to) const {
    // Only the origin is converted; the size is kept.
    return graphics::Rect(convert(rect.origin, to), rect.size);
}

// Unlike convertToWindow, this applies each view's transform about the centre of its frame and
// takes the bounding box of the four moved corners, so a 10x10 square turned by 45 degrees covers
// about 14.1x14.1. The root's own bounds, transform and frame are not applied.
graphics::Rect View::drawnRectInWindow(const graphics::Rect& rect) const {
    graphics::Rect r = rect;
    const View* v = this;
    for (const View* holder = superview_; holder != nullptr; holder = holder->superview_) {
        r = r.offsetBy(-v->bounds().x(), -v->bounds().y());
        if (const auto& t = v->transform(); !t.isIdentity()) {
            const graphics::Point centre{v->frame().width() / 2, v->frame().height() / 2};
            double left = 0, top = 0, right = 0, bottom = 0;
            bool first = true;
            for (const graphics::Point corner :
                 {graphics::Point{r.minX(), r.minY()}, graphics::Point{r.maxX(), r.minY()},
                  graphics::Point{r.minX(), r.maxY()}, graphics::Point{r.maxX(), r.maxY()}}) {
                const graphics::Point moved = t.apply({corner.x - centre.x, corner.y - centre.y});
                const double x = moved.x + centre.x;
                const double y = moved.y + centre.y;
                left = first ? x : std::min(left, x);
                top = first ? y : std::min(top, y);
                right = first ? x : std::max(right, x);
                bottom = first ? y : std::max(bottom, y);
                first = false;
            }
            r = graphics::Rect(left, top, right - left, bottom - top);
        }
        r = r.offsetBy(v->frame().x(), v->frame().y());
        v = holder;
    }
    return r;
}

// Frame, hidden and alpha are always written; tag 0, enabled interaction and unset Rare fields are
// left out. A border with no colour is described as black.
void View::describe(ViewDescription& out) const {
    out.set("class", className());
    out.set("frame", frame_);
    if (tag_ != 0) {
        out.set("tag", tag_);
    }
    out.set("hidden", hidden_);
    out.set("alpha", alpha_);
    if (backgroundColor_) {
        out.set("backgroundColor", *backgroundColor_);
    }
    const Rare& extras = rareOrNone();
    if (extras.tintColor) {
        out.set("tintColor", *extras.tintColor);
    }
    if (extras.layer.borderWidth > 0) {
        out.set("borderWidth", extras.layer.borderWidth);
        out.set("borderColor", extras.layer.borderColor.value_or(graphics::Color::black()));
    }
    if (extras.layer.cornerRadius > 0) {
        out.set("cornerRadius", extras.layer.cornerRadius);
    }
    if (!userInteractionEnabled_) {
        out.set("userInteractionEnabled", false);
    }
    if (accessibilityElement_) {
        out.set("isAccessibilityElement", true);
    }
    if (extras.accessibilityLabel) {
        out.set("accessibilityLabel", *extras.accessibilityLabel);
    }
    if (extras.accessibilityHint) {
        out.set("accessibilityHint", *extras.accessibilityHint);
    }
    if (extras.accessibilityValue) {
        out.set("accessibilityValue", *extras.accessibilityValue);
    }
    if (extras.accessibilityLanguage) {
        out.set("accessibilityLanguage", *extras.accessibilityLanguage);
    }
    if (extras.accessibilityIdentifier) {
        out.set("accessibilityIdentifier", *extras.accessibilityIdentifier);
    }
    if (auto controller = controller_.lock()) {
        out.set("viewController", controller->className());
    }
}

void View::animate(double duration, const std::function<void()>& animations,
                   const std::function<void(bool)>& completion, double delay) {
    // Records the call with its duration and delay printed by %g, so 0.25 becomes "0.25", then
    // runs the animations and calls the completion with true, both at once. Nothing changes over
    // time, and the delay is not waited out.
    char text[32];
    std::snprintf(text, sizeof text, "%g", duration);
    char delayText[32];
    std::snprintf(delayText, sizeof delayText, "%g", delay);
    SideEffects::shared().record("view.animate", text, {{"delay", delayText}});
    if (animations) {
        animations();
    }
    if (completion) {
        completion(true);
    }
}

}  // namespace platform::ui
