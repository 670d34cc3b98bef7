#include "platform/notify/local_push_channel.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/atomic_file.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::notify {

namespace {

constexpr const char* kSuffix = ".json";
/// Payloads larger than this are not notifications (the push service allows 4 KB; some room).
constexpr std::size_t kMaximumPayload = 64 * 1024;

bool isPrivate(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

/// "<microseconds since 1970, 20 digits>-<pid>-<counter>.json": names sort by delivery time
/// and never repeat within or across processes.
std::string newIdentifier(core::Date date) {
    static std::atomic<unsigned> counter{0};
    char name[96];
    std::snprintf(name, sizeof name, "%020lld-%d-%u%s",
                  static_cast<long long>(date.secondsSince1970 * 1e6), static_cast<int>(::getpid()),
                  counter.fetch_add(1), kSuffix);
    return name;
}

/// Names the channel itself writes: digits and '-' before the suffix.
bool isChannelName(std::string_view name) {
    if (name.size() <= 5 || name.substr(name.size() - 5) != kSuffix) {
        return false;
    }
    const auto stem = name.substr(0, name.size() - 5);
    return std::all_of(stem.begin(), stem.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

}  // namespace

std::optional<std::string> LocalPushChannel::folder() {
    const std::string path = core::dataDirectory() + "/PushChannel";
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        core::logError("push channel", "cannot make ", path);
        return std::nullopt;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        core::logError("push channel", path, " is not a private folder of this user; refused");
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> LocalPushChannel::deliver(std::string_view payload) {
    auto parsed = core::JsonValue::parse(payload);
    if (payload.size() > kMaximumPayload || !parsed || !parsed->isObject()) {
        core::logWarning("push channel", "a payload that is not a JSON object was not delivered");
        return std::nullopt;
    }
    auto path = folder();
    if (!path) {
        return std::nullopt;
    }
    const auto identifier = newIdentifier(core::now());
    if (!core::writeFileAtomically(*path + "/" + identifier, payload)) {
        core::logError("push channel", "cannot write ", identifier);
        return std::nullopt;
    }
    return identifier;
}

std::vector<DeliveredPush> LocalPushChannel::delivered() {
    std::vector<DeliveredPush> pushes;
    auto path = folder();
    if (!path) {
        return pushes;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path->c_str()), ::closedir);
    if (!directory) {
        return pushes;
    }
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (!isChannelName(name)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(directory.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || !isPrivate(info)) {
            core::logWarning("push channel", "ignored ", name, ": not a private file of this user");
            continue;
        }
        auto read = core::readRegularFile(*path + "/" + name, kMaximumPayload);
        if (!read.contents) {
            continue;
        }
        const double microseconds = std::strtod(name.c_str(), nullptr);
        pushes.push_back({name, core::Date{microseconds / 1e6}, std::move(*read.contents)});
    }
    std::sort(pushes.begin(), pushes.end(),
              [](const auto& a, const auto& b) { return a.identifier < b.identifier; });
    return pushes;
}

bool LocalPushChannel::remove(const std::string& identifier) {
    auto path = folder();
    if (!path || !isChannelName(identifier)) {
        return false;
    }
    return ::unlink((*path + "/" + identifier).c_str()) == 0;
}

}  // namespace platform::notify
