/*
 * Renames a file that could not be read to a new name beside it, stamped with the current UTC
 * time, so that whatever replaces it does not overwrite what it held. moveUnreadableAside picks
 * the name through unusedAsideName and now(), then logs the outcome whether or not the rename
 * worked.
 */
#include "platform/core/aside_file.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"

namespace platform::core {

std::string unusedAsideName(const std::string& path, Date when) {
    // Fractional seconds are floored, so two names made within the same second share a stamp and
    // fall through to the numbered loop.
    const auto seconds = static_cast<std::time_t>(std::floor(when.secondsSince1970));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".unreadable-" + stamp;
    std::string name = base;
    // symlink_status lets a dangling symbolic link still count as taken. The first numbered try is
    // "-2", so the unnumbered name counts as the first.
    for (int attempt = 2; std::filesystem::exists(std::filesystem::symlink_status(name));
         ++attempt) {
        name = base + "-" + std::to_string(attempt);
    }
    return name;
}

std::optional<std::string> moveUnreadableAside(const std::string& path, std::string_view domain,
                                               std::string_view reason) {
    const std::string aside = unusedAsideName(path, now());
    // If another file appears under `aside` between the check and this rename, rename replaces it.
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        logError(domain, "cannot move the unreadable ", path, " (", reason, ") aside to ", aside,
                 ": ", std::strerror(errno));
        return std::nullopt;
    }
    logWarning(domain, "moved the unreadable ", path, " (", reason, ") aside to ", aside);
    return aside;
}

}  // namespace platform::core
