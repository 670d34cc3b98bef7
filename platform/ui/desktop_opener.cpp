/*
 * Hands targets to the desktop's opener and reports the outcome on the main queue. shared()
 * returns a process-wide opener that defaults to XdgOpener, and setShared replaces it.
 * XdgOpener::open spawns xdg-open directly with the target as its only argument. A detached thread
 * then waits up to the settle time on a process descriptor: an early exit is judged by its status,
 * while a child still running counts as opened and is reaped later. canOpen requires a display and
 * an executable xdg-open on PATH.
 */
#include "platform/ui/desktop_opener.hpp"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"

extern char** environ;

namespace platform::ui {

namespace {

// The function-local static is built on first use, so shared() never finds the slot unset;
// setShared assigns into this same slot.
std::shared_ptr<DesktopOpener>& installedOpener() {
    static std::shared_ptr<DesktopOpener> opener = std::make_shared<XdgOpener>();
    return opener;
}

// An unset or empty DISPLAY and WAYLAND_DISPLAY both mean no session.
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
    // A null opener reinstalls a fresh XdgOpener rather than leaving the slot empty, which keeps
    // shared()'s dereference valid.
    installedOpener() = opener ? std::move(opener) : std::make_shared<XdgOpener>();
}

bool XdgOpener::canOpen() const {
    if (!hasDesktopSession()) {
        return false;
    }
    const char* path = std::getenv("PATH");
    // An unset PATH reads as empty, so no folder is tried and the result is false; empty entries
    // are skipped rather than taken as the current folder.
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

namespace {

// Even an immediate refusal is deferred to the main queue, so callers see the same ordering either
// way; a null completion is skipped.
void answer(const DesktopOpener::Completion& completion, bool opened) {
    if (completion) {
        core::MainQueue::shared().async([completion, opened] { completion(opened); });
    }
}

bool exitedWell(pid_t child) {
    int status = 0;
    pid_t reaped = 0;
    // Retries only on a signal interruption; any other failure leaves reaped negative and counts
    // as not exited well.
    while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Whether the child is still running after `seconds` (false once it ended, unreaped).
bool stillRunningAfter(pid_t child, double seconds) {
    // The descriptor becomes readable when the child exits but does not reap it, so exitedWell can
    // still collect the status afterwards.
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (descriptor < 0) {
        return false;  // then only its exit tells
    }
    pollfd watched{descriptor, POLLIN, 0};
    int ready = 0;
    // The remaining time is recomputed after each interrupted poll so the whole wait stays within
    // `seconds`; a negative remainder is clamped to 0 and poll returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ready = ::poll(&watched, 1, static_cast<int>(std::max<long long>(0, left.count())));
    } while (ready < 0 && errno == EINTR);
    ::close(descriptor);
    // Only a timeout with no exit yields true; readiness and any poll error other than EINTR both
    // read as not running.
    return ready == 0;
}

}  // namespace

void XdgOpener::open(const std::string& target, Completion completion) {
    // A target that reads as an option would be taken as one.
    if (target.empty() || target.front() == '-' || !hasDesktopSession()) {
        answer(completion, false);
        return;
    }
    std::string program = "xdg-open";
    std::string argument = target;
    // posix_spawnp takes non-const char*, hence the local copies, whose buffers outlive the call.
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failed =
        posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        core::logWarning("ui", "cannot start xdg-open: error ", failed);
        answer(completion, false);
        return;
    }
    // The thread captures the pid, completion and settle time, not `this`, so it does not rely on
    // the opener outliving it.
    std::thread([child, completion = std::move(completion), settle = settleSeconds_] {
        if (stillRunningAfter(child, settle)) {
            // Answers first, then blocks until the application quits so the child is reaped; that
            // exit status is ignored.
            answer(completion, true);
            (void)exitedWell(child);
            return;
        }
        const bool opened = exitedWell(child);
        if (!opened) {
            core::logWarning("ui", "xdg-open found no application for the target");
        }
        answer(completion, opened);
    }).detach();
}

}  // namespace platform::ui
