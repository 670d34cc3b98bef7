#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/view.hpp"

namespace platform::ui {

/// The events a control sends actions for.
enum ControlEvent : unsigned {
    controlEventTouchDown = 1 << 0,
    controlEventTouchUpInside = 1 << 6,
    controlEventValueChanged = 1 << 12,
    controlEventPrimaryActionTriggered = 1 << 13,
    controlEventEditingChanged = 1 << 17,
};

/// The states a control draws and titles differently in.
enum ControlState : unsigned {
    controlStateNormal = 0,
    controlStateHighlighted = 1 << 0,
    controlStateDisabled = 1 << 1,
    controlStateSelected = 1 << 2,
};

/// A view that sends actions for events. Changing a control's value in code never sends
/// an action; the user simulations of the subclasses (tap, user drags) and sendActions()
/// do.
class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;

    Control();
    explicit Control(const graphics::Rect& frame);

    /// Adds an action for the events (a bit set of ControlEvent).
    void addAction(Action action, unsigned events);
    /// As addAction, but the action runs only while `target` lives.
    void addTarget(std::weak_ptr<void> target, Action action, unsigned events);
    /// Removes the actions of a target (all targets' when null).
    void removeTarget(const std::shared_ptr<void>& target, unsigned events);
    std::size_t actionCount(unsigned events) const;
    /// Sends the actions registered for any of the events, in the order they were added.
    void sendActions(unsigned events);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { changeState(enabled_, enabled); }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) {
        showsSelection_ = true;
        changeState(selected_, selected);
    }
    /// Whether the control is ever selected or deselected: a toggle, whose selected state a
    /// person must be able to tell from its normal one.
    bool showsSelection() const { return showsSelection_ && !ownerDrawsSelection_; }
    /// Marks a control whose owner draws its selected look (a calendar day's fill), setting
    /// it along with the state: drawing the control both ways would not show that look.
    void setOwnerDrawsSelection(bool owner) { ownerDrawsSelection_ = owner; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { changeState(highlighted_, highlighted); }
    /// The state bits in force.
    unsigned state() const;
    /// Whether a simulated user action reaches the control: enabled, shown and interactive.
    bool acceptsUserAction() const { return enabled_ && !isHidden() && isUserInteractionEnabled(); }

    void describe(ViewDescription& out) const override;

    // The user's finger: a control that accepts user actions tracks a touch that begins on
    // it, highlighted while the finger is over it; a release over it is a touch-up-inside.
    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;

  protected:
    /// The user's tap came up inside, at a point of the control: by default it sends the
    /// touch-up-inside and primary actions.
    virtual void touchUpInside(graphics::Point location);
    /// Whether the finger at this window point counts as over the control (it may stray a
    /// little, as the platform allows).
    bool isTouchInside(graphics::Point location) const;
    /// The enabled, selected or highlighted state changed: the control draws again, so that
    /// a person sees the new state. Subclasses that show a state through their subviews (a
    /// button's title and picture) update them here.
    virtual void controlStateDidChange() { setNeedsDisplay(); }

    /// Sets the value of one state, or removes it when there is none.
    template <class T>
    static void setStateValue(std::map<unsigned, T>& values, unsigned state,
                              std::optional<T> value) {
        if (value) {
            values.insert_or_assign(state, std::move(*value));
        } else {
            values.erase(state);
        }
    }

  private:
    void changeState(bool& flag, bool value) {
        if (flag != value) {
            flag = value;
            controlStateDidChange();
        }
    }

    struct Entry {
        Action action;
        unsigned events;
        std::weak_ptr<void> target;
        bool hasTarget;
    };
    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool showsSelection_ = false;
    bool ownerDrawsSelection_ = false;
};

}  // namespace platform::ui
