/*
 * Offers a file to other applications through an open-in menu and reports the outcome to a
 * delegate. Each offer is first added to a history kept for the whole process behind a mutex. Then
 * a menu controller is presented over the window's top presented controller, as a popover on a
 * tablet when a bar item or view anchors it. The menu's two callbacks reach userOpenWith or
 * userDismissMenu through a weak reference, and menuOnShow_ lets only the first of them act. A
 * preview only asks the delegate for a controller and tracks previewOnShow_ until userEndPreview.
 */
#include "platform/components/document_interaction_controller.hpp"

#include <filesystem>
#include <mutex>

#include "platform/components/open_in_menu.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/desktop_opener.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform::components {

namespace {

// The offers made by every controller; each read and write takes the mutex.
struct Registry {
    std::mutex mutex;
    std::vector<DocumentInteractionController::Offer> history;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

}  // namespace

// Always hands out a shared_ptr, which showMenu's weak_from_this and userOpenWith's
// shared_from_this need.
std::shared_ptr<DocumentInteractionController> DocumentInteractionController::make(
    std::string path) {
    return std::shared_ptr<DocumentInteractionController>(
        new DocumentInteractionController(std::move(path)));
}

DocumentInteractionController::~DocumentInteractionController() = default;

bool DocumentInteractionController::presentOpenInMenu(const graphics::Rect& rect,
                                                      const std::shared_ptr<ui::View>& view,
                                                      bool animated) {
    // Anchors to a rect within a view; showMenu treats an empty rect as the view's whole bounds.
    return offer({path_, rect, animated, {}}, view);
}

bool DocumentInteractionController::presentOpenInMenu(
    const std::shared_ptr<ui::BarButtonItem>& item, bool animated) {
    // Anchors to a bar item, with no view.
    return offer({path_, {}, animated, item}, nullptr);
}

bool DocumentInteractionController::offer(Offer shown, const std::shared_ptr<ui::View>& anchor) {
    // Without a usable opener nothing is recorded or shown.
    if (!ui::DesktopOpener::shared().canOpen()) {
        return false;
    }
    {
        std::lock_guard lock(registry().mutex);
        // The offer is recorded before the menu shows, so it stays in the history even when no
        // presenter is found.
        registry().history.push_back(shown);
    }
    menuOnShow_ = true;
    showMenu(shown, anchor);
    return true;
}

void DocumentInteractionController::showMenu(const Offer& shown,
                                             const std::shared_ptr<ui::View>& anchor) {
    const auto window = ui::Application::shared().window();
    const auto presenter = window ? window->topPresentedViewController() : nullptr;
    if (!presenter) {
        return;
    }
    std::weak_ptr<DocumentInteractionController> weak = weak_from_this();
    auto menu = std::make_shared<OpenInMenuController>(
        std::filesystem::path(path_).filename().string(),
        [weak] {
            if (auto self = weak.lock()) {
                (void)self->userOpenWith();
            }
        },
        [weak] {
            if (auto self = weak.lock()) {
                self->userDismissMenu();
            }
        });
    const auto item = shown.item.lock();
    // On other devices, or with neither anchor, the menu keeps its default presentation style.
    if (core::PlatformSettings::current().idiom == core::DeviceIdiom::tablet && (item || anchor)) {
        menu->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
        menu->loadViewIfNeeded();
        if (auto popover = menu->popoverPresentationController()) {
            // A bar item takes precedence over a view when both are given.
            if (item) {
                popover->setBarButtonItem(item);
            } else {
                popover->setSourceView(anchor);
                popover->setSourceRect(shown.rect.isEmpty() ? anchor->bounds() : shown.rect);
            }
        }
    }
    // Held weakly; closeMenu uses it to close the menu later.
    menu_ = menu;
    presenter->present(menu, shown.animated);
}

void DocumentInteractionController::closeMenu(bool animated) {
    if (auto menu = menu_.lock()) {
        // The reference is cleared before closing, so a nested call finds no menu.
        menu_.reset();
        menu->close(animated);
    }
}

void DocumentInteractionController::dismissMenu(bool animated) {
    closeMenu(animated);
    // userDismissMenu tells the delegate only if the menu was still on show.
    userDismissMenu();
}

bool DocumentInteractionController::presentPreview(bool) {
    auto target = delegate();
    // Succeeds only when the delegate supplies a controller for the preview; nothing is presented
    // here.
    if (!target || !target->documentInteractionControllerViewControllerForPreview(*this)) {
        return false;
    }
    previewOnShow_ = true;
    return true;
}

bool DocumentInteractionController::userOpenWith() {
    if (!menuOnShow_) {
        return false;
    }
    // Cleared before closing, so the dismiss callback does nothing if closing the menu fires it.
    menuOnShow_ = false;
    closeMenu(true);
    // The desktop's opener picks the application; the path is one argument, no shell.
    ui::DesktopOpener::shared().open(path_, [self = shared_from_this()](bool opened) {
        if (auto target = self->delegate()) {
            target->documentInteractionControllerDidEndOpening(*self, opened);
        }
    });
    return true;
}

void DocumentInteractionController::userDismissMenu() {
    if (!menuOnShow_) {
        return;
    }
    menuOnShow_ = false;
    closeMenu(true);
    if (auto target = delegate()) {
        target->documentInteractionControllerDidDismissOpenInMenu(*this);
    }
}

void DocumentInteractionController::userEndPreview() {
    if (!previewOnShow_) {
        return;
    }
    previewOnShow_ = false;
    if (auto target = delegate()) {
        target->documentInteractionControllerDidEndPreview(*this);
    }
}

// Returns a copy taken under the lock.
std::vector<DocumentInteractionController::Offer> DocumentInteractionController::history() {
    std::lock_guard lock(registry().mutex);
    return registry().history;
}

void DocumentInteractionController::reset() {
    std::lock_guard lock(registry().mutex);
    registry().history.clear();
}

}  // namespace platform::components
