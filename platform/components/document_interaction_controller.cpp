#include "platform/components/document_interaction_controller.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "platform/core/log.hpp"

extern char** environ;

namespace platform::components {

namespace {

struct Registry {
    std::mutex mutex;
    std::optional<std::string> opener;
    std::vector<DocumentInteractionController::Offer> history;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return std::nullopt;
    }
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) {
            continue;
        }
        const auto candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::nullopt;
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
    if (!opener()) {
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
    const auto program = opener();
    if (!program) {
        return false;
    }
    // The file goes to the opener as one argument of its own: no shell sees the path.
    std::vector<char*> argv{const_cast<char*>(program->c_str()), const_cast<char*>(path_.c_str()),
                            nullptr};
    pid_t pid = 0;
    const int failed =
        ::posix_spawn(&pid, program->c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        core::logWarning("document interaction", "cannot run ", *program);
        return false;
    }
    // The opener hands the file on and returns; reap it so no zombie stays behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

void DocumentInteractionController::setOpener(std::optional<std::string> program) {
    std::lock_guard lock(registry().mutex);
    registry().opener = std::move(program);
}

std::optional<std::string> DocumentInteractionController::opener() {
    std::optional<std::string> configured;
    {
        std::lock_guard lock(registry().mutex);
        configured = registry().opener;
    }
    if (configured) {
        if (configured->empty()) {
            return std::nullopt;
        }
        return configured;
    }
    return findOnPath("xdg-open");
}

std::vector<DocumentInteractionController::Offer> DocumentInteractionController::history() {
    std::lock_guard lock(registry().mutex);
    return registry().history;
}

void DocumentInteractionController::reset() {
    std::lock_guard lock(registry().mutex);
    registry().opener.reset();
    registry().history.clear();
}

}  // namespace platform::components
