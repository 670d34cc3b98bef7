#include "platform/components/document_interaction_controller.hpp"

#include <mutex>

#include "platform/ui/desktop_opener.hpp"

namespace platform::components {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<DocumentInteractionController::Offer> history;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::make(
    std::string path) {
    return std::shared_ptr<DocumentInteractionController>(
        new DocumentInteractionController(std::move(path)));
}

DocumentInteractionController::~DocumentInteractionController() = default;

bool DocumentInteractionController::presentOpenInMenu(const graphics::Rect& rect,
                                                      const std::shared_ptr<ui::View>&,
                                                      bool animated) {
    return offer({path_, rect, animated, {}});
}

bool DocumentInteractionController::presentOpenInMenu(
    const std::shared_ptr<ui::BarButtonItem>& item, bool animated) {
    return offer({path_, {}, animated, item});
}

bool DocumentInteractionController::offer(Offer shown) {
    if (!ui::DesktopOpener::shared().canOpen()) {
        return false;
    }
    {
        std::lock_guard lock(registry().mutex);
        registry().history.push_back(std::move(shown));
    }
    menuOnShow_ = true;
    return true;
}

void DocumentInteractionController::dismissMenu(bool) {
    userDismissMenu();
}

bool DocumentInteractionController::presentPreview(bool) {
    auto target = delegate();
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
    menuOnShow_ = false;
    // The desktop's opener picks the application; the path is one argument, no shell.
    return ui::DesktopOpener::shared().open(path_);
}

void DocumentInteractionController::userDismissMenu() {
    if (!menuOnShow_) {
        return;
    }
    menuOnShow_ = false;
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

std::vector<DocumentInteractionController::Offer> DocumentInteractionController::history() {
    std::lock_guard lock(registry().mutex);
    return registry().history;
}

void DocumentInteractionController::reset() {
    std::lock_guard lock(registry().mutex);
    registry().history.clear();
}

}  // namespace platform::components
