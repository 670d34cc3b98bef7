/*
 * Shows a menu's flattened actions in a popover anchored to a source view. presentFrom finds the
 * presenting controller by walking up from the source, then builds a MenuController. That
 * controller's loadView creates the MenuListView, which sizes the popover. A row tap reaches
 * choose with the row's index; choose closes the menu before the action's handler runs, so the
 * handler always runs after the dismissal has begun.
 */
#include "platform/ui/menu_controller.hpp"

#include "platform/ui/popover_presentation_controller.hpp"

namespace platform::ui {

namespace {

/// Menus stay next to their source in a compact width too.
class StayPopover : public PresentationControllerDelegate {
  public:
    // Answering none keeps the requested popover style rather than letting a compact width turn it
    // into a sheet.
    ModalPresentationStyle adaptivePresentationStyle(PresentationController&,
                                                     const graphics::TraitCollection&) override {
        return ModalPresentationStyle::none;
    }
};

}  // namespace

std::shared_ptr<ViewController> controllerHolding(const View& view) {
    // Climbs the superview chain from the view itself, so the nearest view with an owning
    // controller decides who presents; a detached view with no such ancestor yields null.
    for (const View* at = &view; at; at = at->superview().get()) {
        if (auto controller = at->owningViewController()) {
            return controller;
        }
    }
    return nullptr;
}

MenuController::MenuController(Menu menu)
    : menu_(std::move(menu)), keepsPopover_(std::make_shared<StayPopover>()) {
    setModalPresentationStyle(ModalPresentationStyle::popover);
}

bool MenuController::presentFrom(View& source, const Menu& menu) {
    auto presenter = controllerHolding(source);
    if (!presenter) {
        return false;
    }
    auto controller = std::make_shared<MenuController>(menu);
    // list() loads the view, so the content size comes from the measured rows before the popover
    // is configured.
    controller->setPreferredContentSize(controller->list()->preferredSize());
    if (auto popover = controller->popoverPresentationController()) {
        popover->setSourceView(source.shared_from_this());
        popover->setSourceRect(source.bounds());
        // The delegate is kept alive by the controller's keepsPopover_ field, not by this call.
        popover->setDelegate(controller->keepsPopover_);
    }
    presenter->present(controller, true);
    // The presenting controller is set only if the presentation took effect, which is what the
    // caller learns.
    return static_cast<bool>(controller->presentingViewController());
}

std::shared_ptr<MenuListView> MenuController::list() {
    loadViewIfNeeded();
    return list_;
}

void closeThenRun(ViewController& shown, const std::function<void()>& work) {
    if (shown.presentingViewController()) {
        // The work becomes the dismissal's completion, so it runs once the menu is closing rather
        // than while it is still on screen.
        shown.dismiss(true, work);
    } else if (work) {
        work();
    }
}

bool closeThenChoose(ViewController& shown, const std::vector<MenuAction>& actions,
                     std::size_t index) {
    if (index >= actions.size() || actions[index].disabled) {
        return false;
    }
    // Copied into the closure, so the handler does not rely on the vector passed in, which may
    // belong to the controller being closed.
    const MenuAction action = actions[index];
    closeThenRun(shown, [action] {
        if (action.handler) {
            action.handler(action);
        }
    });
    return true;
}

bool MenuController::choose(std::size_t index) {
    return closeThenChoose(*this, list()->actions(), index);
}

void MenuController::loadView() {
    // Weak because the list becomes this controller's own view; a strong capture in the list's
    // callback would keep the controller alive through its view.
    std::weak_ptr<ViewController> weak = weak_from_this();
    list_ = std::make_shared<MenuListView>(MenuListView::flatten(menu_), [weak](std::size_t i) {
        if (auto self = std::static_pointer_cast<MenuController>(weak.lock())) {
            // The index is a row of the flattened list, the same order choose and
            // list()->actions() use.
            self->choose(i);
        }
    });
    const auto size = list_->preferredSize();
    list_->setFrame(graphics::Rect(0, 0, size.width, size.height));
    list_->setAutoresizingMask(flexibleWidth | flexibleHeight);
    // Rounded corners clip the rows only because masksToBounds is set as well.
    list_->layer().cornerRadius = 13;
    list_->layer().masksToBounds = true;
    setView(list_);
}

}  // namespace platform::ui
