#include "platform/components/pull_panel.hpp"

#include <algorithm>

#include "platform/ui/view_description.hpp"

namespace platform::components {

namespace {
constexpr double kHandleHeight = 40;
}

/// What the recognizers reach their panel through: the panel alone holds it, so none of them
/// can reach a panel that has gone. As the drag recognizer's delegate it lets a drag begin
/// only on the handle, and follows one that began to its end, wherever the finger lifts.
class PullPanel::Link final : public ui::GestureRecognizerDelegate {
  public:
    explicit Link(PullPanel& owner) : panel(owner) {}

    bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, graphics::Point location) override {
        if (recognizer.state() == ui::GestureState::began ||
            recognizer.state() == ui::GestureState::changed) {
            return true;
        }
        const auto& handle = panel.handleView_;
        return !handle->isHidden() && handle->frame().contains(location);
    }

    PullPanel& panel;
};

PullPanel::PullPanel(const graphics::Rect& frame)
    : ui::View(frame), link_(std::make_shared<Link>(*this)) {
    handleView_ = std::make_shared<ui::View>(
        graphics::Rect(0, frame.size.height - kHandleHeight, frame.size.width, kHandleHeight));
    std::weak_ptr<Link> link = link_;
    dragRecognizer_ =
        std::make_shared<ui::GestureRecognizer>(ui::GestureKind::pan, [link](auto& recognizer) {
            if (auto reached = link.lock()) {
                reached->panel.handleDrag(recognizer);
            }
        });
    dragRecognizer_->setDelegate(link_);
    tapRecognizer_ =
        std::make_shared<ui::GestureRecognizer>(ui::GestureKind::tap, [link](auto& recognizer) {
            if (auto reached = link.lock()) {
                reached->panel.handleTap(recognizer);
            }
        });
    handleView_->addGestureRecognizer(tapRecognizer_);
    addSubview(handleView_);
}

PullPanel::~PullPanel() {
    pendingSettle_.cancel();
}

void PullPanel::didMoveToSuperview() {
    // On the panel, which holds whatever lies in front of the handle: a drag there that no
    // view in front takes still reaches it. Added here, where the panel is shared, so that
    // the recognizer knows its view.
    if (!dragRecognizer_->view()) {
        addGestureRecognizer(dragRecognizer_);
    }
}

void PullPanel::setToggleOnTap(bool toggle) {
    toggleOnTap_ = toggle;
    tapRecognizer_->setEnabled(toggle);
}

PullPanel::Axis PullPanel::axis() const {
    Axis result;
    result.vertical = closedCenter_.x == openedCenter_.x;
    const double closed = result.vertical ? closedCenter_.y : closedCenter_.x;
    const double open = result.vertical ? openedCenter_.y : openedCenter_.x;
    result.lower = std::min(closed, open);
    result.upper = std::max(closed, open);
    return result;
}

void PullPanel::handleDrag(ui::GestureRecognizer& recognizer) {
    const Axis along = axis();
    switch (recognizer.state()) {
        case ui::GestureState::began:
            dragStart_ = center();
            break;
        case ui::GestureState::changed: {
            const graphics::Point translation = recognizer.translation();
            const double start = along.vertical ? dragStart_.y : dragStart_.x;
            const double moved = along.vertical ? translation.y : translation.x;
            const double position = std::clamp(start + moved, along.lower, along.upper);
            graphics::Point next = dragStart_;
            (along.vertical ? next.y : next.x) = position;
            setCenter(next);
            if (position != start + moved) {
                // Past an end: the finger's excess is forgotten, so turning back moves at once.
                graphics::Point clamped = translation;
                (along.vertical ? clamped.y : clamped.x) = position - start;
                recognizer.setTranslation(clamped);
            }
            break;
        }
        case ui::GestureState::ended: {
            const graphics::Point velocity = recognizer.velocity();
            const double speed = along.vertical ? velocity.y : velocity.x;
            const double end = speed < 0 ? along.lower : along.upper;
            const double open = along.vertical ? openedCenter_.y : openedCenter_.x;
            setOpened(end == open, animate);
            break;
        }
        default:
            break;
    }
}

void PullPanel::handleTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureState::ended) {
        setOpened(!opened_, animate);
    }
}

void PullPanel::setOpened(bool opened, bool animated) {
    opened_ = opened;
    const graphics::Point target = opened ? openedCenter_ : closedCenter_;
    pendingSettle_.cancel();
    if (!animated) {
        animating_ = false;
        setCenter(target);
        settle();
        return;
    }
    animating_ = true;
    dragRecognizer_->setEnabled(false);
    tapRecognizer_->setEnabled(false);
    ui::View::animate(static_cast<double>(animationDuration),
                      [this, target] { setCenter(target); });
    std::weak_ptr<PullPanel> weak = std::static_pointer_cast<PullPanel>(shared_from_this());
    pendingSettle_ =
        core::MainQueue::shared().asyncAfter(static_cast<double>(animationDuration), [weak] {
            if (auto panel = weak.lock()) {
                panel->animating_ = false;
                panel->dragRecognizer_->setEnabled(true);
                panel->tapRecognizer_->setEnabled(panel->toggleOnTap_);
                panel->settle();
            }
        });
}

void PullPanel::settle() {
    if (auto listener = delegate()) {
        listener->pullPanelDidChangeState(*this, opened_);
    }
}

void PullPanel::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("opened", opened_);
    if (!opened_) {
        // Closed, it rests past its superview's edge with what it holds, but for its handle.
        out.set("restsOutsideDeliberately", true);
    }
}

}  // namespace platform::components
