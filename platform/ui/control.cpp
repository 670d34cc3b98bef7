/*
 * Keeps action entries with their event masks and sends the matching entries in the order they
 * were added. Its state bits come from three flags, which notify subclasses only on an actual
 * change. A touch highlights the control while the finger is near it, and a release near it while
 * the control still accepts user actions becomes touchUpInside.
 */
#include "platform/ui/control.hpp"

#include "platform/core/thread_check.hpp"

namespace platform::ui {

Control::Control() : Control(graphics::Rect()) {}

Control::Control(const graphics::Rect& frame) : View(frame) {
    setIsAccessibilityElement(true);
}

void Control::addAction(Action action, unsigned events) {
    RIRI_CHECK_MAIN_QUEUE();
    if (action) {
        // An empty function is dropped, so actionCount never counts an action that could not run.
        entries_.push_back({std::move(action), events, {}, false});
    }
}

void Control::addTarget(std::weak_ptr<void> target, Action action, unsigned events) {
    RIRI_CHECK_MAIN_QUEUE();
    if (action) {
        entries_.push_back({std::move(action), events, std::move(target), true});
    }
}

void Control::removeTarget(const std::shared_ptr<void>& target, unsigned events) {
    std::erase_if(entries_, [&](const Entry& e) {
        if ((e.events & events) == 0) {
            return false;
        }
        if (!target) {
            return true;
        }
        // Matched by owner through owner_before, so an entry whose target has expired still
        // matches the same object. A null target removes every entry for these events, including
        // those without a target.
        return e.hasTarget && !e.target.owner_before(target) && !target.owner_before(e.target);
    });
}

std::size_t Control::actionCount(unsigned events) const {
    std::size_t n = 0;
    for (const auto& e : entries_) {
        n += (e.events & events) != 0 ? 1U : 0U;
    }
    return n;
}

void Control::sendActions(unsigned events) {
    RIRI_CHECK_MAIN_QUEUE();
    // Keep this control alive and iterate a copy: an action may remove the control or
    // change its actions.
    auto self = weak_from_this().lock();
    const auto entries = entries_;
    for (const auto& e : entries) {
        if ((e.events & events) == 0) {
            continue;
        }
        // The target stays alive while its action runs.
        const auto target = e.target.lock();
        // Entries whose target has died are skipped but stay in the list until removeTarget clears
        // them.
        if (e.hasTarget && !target) {
            continue;
        }
        e.action(*this);
    }
}

unsigned Control::state() const {
    // Bits combine: highlighted and disabled give 3.
    unsigned s = controlStateNormal;
    if (highlighted_) {
        s |= controlStateHighlighted;
    }
    if (!enabled_) {
        s |= controlStateDisabled;
    }
    if (selected_) {
        s |= controlStateSelected;
    }
    return s;
}

bool Control::touchBegan(const Touch&) {
    if (!acceptsUserAction()) {
        return false;
    }
    setHighlighted(true);
    sendActions(controlEventTouchDown);
    return true;
}

bool Control::isTouchInside(graphics::Point location) const {
    // A finger up to 20 points outside the bounds still counts as inside, so a release at x = maxX
    // + 15 is still a touch-up-inside.
    constexpr double kStray = 20;
    const graphics::Point local = convertFromWindow(location);
    const graphics::Rect b = bounds();
    return local.x >= b.minX() - kStray && local.x <= b.maxX() + kStray &&
           local.y >= b.minY() - kStray && local.y <= b.maxY() + kStray;
}

void Control::touchMoved(const Touch& touch) {
    setHighlighted(isTouchInside(touch.location));
}

void Control::touchEnded(const Touch& touch) {
    setHighlighted(false);
    // acceptsUserAction is checked again because the control may have been disabled or hidden
    // while the finger was down.
    if (isTouchInside(touch.location) && acceptsUserAction()) {
        touchUpInside(convertFromWindow(touch.location));
    }
}

void Control::touchCancelled() {
    setHighlighted(false);
}

void Control::touchUpInside(graphics::Point) {
    sendActions(controlEventTouchUpInside | controlEventPrimaryActionTriggered);
}

void Control::describe(ViewDescription& out) const {
    View::describe(out);
    out.set("isControl", true);
    if (!enabled_) {
        out.set("enabled", false);
    }
    if (selected_) {
        out.set("selected", true);
    }
}

}  // namespace platform::ui
