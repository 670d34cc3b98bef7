/*
 * Reads messages dropped as JSON files into a folder, hands each to the matching handler, and
 * writes such files. The folder is made, or accepted, only when it is a directory of this user
 * closed to group and others, and every poll and post checks this first. In one pass and in name
 * order, each listed file is opened, checked, read and then deleted, so a file is never read twice
 * by the same poll.
 */
#include "platform/notify/local_inbox.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/atomic_file.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::notify {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaximumMessageBytes = 64 * 1024;

/// Owned by this user and closed to group and others.
bool isPrivate(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::string LocalInbox::defaultPath() {
    // A non-empty environment setting wins; an empty one falls back to the data directory.
    const char* configured = std::getenv("RIRIDODORI_INBOX");
    if (configured != nullptr && *configured != '\0') {
        return configured;
    }
    return core::dataDirectory() + "/inbox";
}

LocalInbox::LocalInbox(std::string folder) : folder_(std::move(folder)) {}

bool LocalInbox::prepare() const {
    // EEXIST is accepted here; the lstat below then refuses a link or a file in the folder's
    // place, or a folder others may enter.
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        core::logWarning("inbox", "cannot make ", folder_);
        return false;
    }
    struct stat info {};
    if (::lstat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !isPrivate(info)) {
        core::logWarning("inbox", "refusing ", folder_,
                         ": it must be a folder of this user that others cannot enter");
        return false;
    }
    return true;
}

std::size_t LocalInbox::poll(const Handlers& handlers) const {
    if (!prepare()) {
        return 0;
    }
    std::vector<std::string> names;
    std::error_code error;
    // Listing stops at the first error; names read by then are still handled.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.' && it->path().extension() == ".json") {
            names.push_back(name);
        }
    }
    // Names written by post begin with the time in microseconds, so the sort mostly hands messages
    // in the order they were posted.
    std::sort(names.begin(), names.end());
    std::size_t handed = 0;
    for (const auto& name : names) {
        const std::string path = folder_ + "/" + name;
        // Opened without following links, and checked on the open descriptor.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        const bool usable = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                            isPrivate(info) &&
                            static_cast<std::size_t>(info.st_size) <= kMaximumMessageBytes;
        std::string text;
        if (usable) {
            text.resize(static_cast<std::size_t>(info.st_size));
            // A single read: a short read leaves the text cut at what arrived, and a failed or
            // empty read leaves it empty.
            const auto read = ::read(fd, text.data(), text.size());
            text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(path.c_str());
        if (!usable) {
            core::logWarning("inbox", "dropping ", name,
                             ": not a small regular file of this user closed to others");
            continue;
        }
        auto message = core::JsonValue::parse(text);
        auto push = message && message->isObject() ? (*message)["push"] : std::nullopt;
        auto action = message && message->isObject() ? (*message)["action"] : std::nullopt;
        auto link = message && message->isObject() ? (*message)["link"] : std::nullopt;
        // A push object wins over a link. With a text action it is an answer to the notification,
        // else the notification itself. The count includes messages whose handler is unset.
        if (push && push->isObject()) {
            const std::string payload = push->toJsonString();
            if (action && action->isText()) {
                if (handlers.response) {
                    handlers.response(payload, *action->asString());
                }
            } else if (handlers.notification) {
                handlers.notification(payload);
            }
            ++handed;
        } else if (link && link->isText()) {
            if (handlers.link) {
                handlers.link(*link->asString());
            }
            ++handed;
        } else {
            core::logWarning("inbox", "dropping ", name, ": not a push or link message");
        }
    }
    return handed;
}

bool LocalInbox::post(std::string_view message) const {
    static std::atomic<unsigned> sequence{0};
    if (!prepare()) {
        return false;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The time, the process id and a per-process counter keep names apart across writers and
    // within one process.
    const std::string name =
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
        std::to_string(::getpid()) + "-" + std::to_string(sequence++) + ".json";
    return core::writeFileAtomically(folder_ + "/" + name, message);
}

}  // namespace platform::notify
