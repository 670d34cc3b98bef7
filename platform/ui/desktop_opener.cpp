#include "platform/ui/desktop_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"

extern char** environ;

namespace platform::ui {

namespace {

std::shared_ptr<DesktopOpener>& installedOpener() {
    static std::shared_ptr<DesktopOpener> opener = std::make_shared<XdgOpener>();
    return opener;
}

bool hasDesktopSession() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

DesktopOpener& DesktopOpener::shared() {
    return *installedOpener();
}

void DesktopOpener::setShared(std::shared_ptr<DesktopOpener> opener) {
    installedOpener() = opener ? std::move(opener) : std::make_shared<XdgOpener>();
}

bool XdgOpener::canOpen() const {
    if (!hasDesktopSession()) {
        return false;
    }
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() &&
            ::access((std::filesystem::path(folder) / "xdg-open").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool XdgOpener::open(const std::string& target) {
    // A target that reads as an option would be taken as one.
    if (target.empty() || target.front() == '-' || !hasDesktopSession()) {
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = target;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failed =
        posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        core::logWarning("ui", "cannot start xdg-open: error ", failed);
        return false;
    }
    // The opener may outlive the request; only its exit is collected.
    std::thread([child] {
        int status = 0;
        (void)waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform::ui
