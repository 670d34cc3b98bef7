#pragma once

#include <memory>

#include "platform/graphics/trait_collection.hpp"
#include "platform/ui/modal_presentation_style.hpp"

namespace platform::ui {

class PresentationController;
class PopoverPresentationController;
class ViewController;

/// The presenter's questions and notices about a presentation. Defaults: no adaptation
/// preference (`automatic`), the user may dismiss.
class PresentationControllerDelegate {
  public:
    virtual ~PresentationControllerDelegate() = default;
    /// The style to use in a compact environment; `none` keeps the requested style,
    /// `automatic` lets the platform decide (a popover becomes full screen).
    virtual ModalPresentationStyle adaptivePresentationStyle(PresentationController&,
                                                             const graphics::TraitCollection&) {
        return ModalPresentationStyle::automatic;
    }
    virtual bool presentationControllerShouldDismiss(PresentationController&) { return true; }
    virtual void presentationControllerWillDismiss(PresentationController&) {}
    /// Only after a dismissal by the user, never after dismiss() in code.
    virtual void presentationControllerDidDismiss(PresentationController&) {}
    virtual void prepareForPopoverPresentation(PopoverPresentationController&) {}
};

/// Manages one presentation: which style it has in the current environment, and the
/// user's dismissal.
class PresentationController : public std::enable_shared_from_this<PresentationController> {
  public:
    explicit PresentationController(std::weak_ptr<ViewController> presented)
        : presented_(std::move(presented)) {}
    virtual ~PresentationController() = default;

    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

    std::shared_ptr<PresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PresentationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// The style in force after adaptation (set when the presentation happens).
    ModalPresentationStyle adaptivePresentationStyle() const { return adaptiveStyle_; }

    /// Acts as the user dismissing (a swipe down, a tap outside a popover): asks the
    /// delegate, dismisses, and tells the delegate it did. Returns whether it dismissed.
    bool simulateUserDismissal();

  protected:
    /// A popover or form sheet on show takes its anchor's and content's new place and size.
    void refitPresented();

  private:
    friend class ViewController;
    std::weak_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::weak_ptr<PresentationControllerDelegate> delegate_;
    ModalPresentationStyle adaptiveStyle_ = ModalPresentationStyle::automatic;
};

}  // namespace platform::ui
