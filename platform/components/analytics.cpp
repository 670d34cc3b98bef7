/*
 * Keeps user properties and logged events in memory under one mutex. When hosted services are
 * configured, it also appends each change as a one-line, time-stamped JSON entry to a local log.
 * record() renames the log to a single ".1" file once it passes one megabyte, then appendLine()
 * writes with owner-only permissions.
 */
#include "platform/components/analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/components/hosted_services.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::components {

namespace {

constexpr std::uintmax_t kLargestLog = 1024 * 1024;

nlohmann::json stamped(nlohmann::json entry) {
    entry["time"] = core::now().secondsSince1970;
    return entry;
}

/// Appends a line to the log, which only its owner may read, as every file the application
/// keeps: also a log that an earlier version left readable by all.
bool appendLine(const std::string& path, const std::string& line) {
    // Mode 0600 applies only when the file is created; fchmod() also narrows an existing file.
    // Short writes continue where they stopped and EINTR retries. A zero or failed write ends the
    // loop as failure, as does a failed close.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool written = ::fchmod(fd, 0600) == 0;
    const std::string text = line + '\n';
    std::size_t sent = 0;
    while (written && sent < text.size()) {
        const ssize_t count = ::write(fd, text.data() + sent, text.size() - sent);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        written = count > 0;
        sent += written ? static_cast<std::size_t>(count) : 0;
    }
    return ::close(fd) == 0 && written;
}

}  // namespace

Analytics& Analytics::shared() {
    static Analytics instance;
    return instance;
}

std::string Analytics::logFilePath() {
    return core::dataDirectory() + "/analytics.log";
}

void Analytics::record(const std::string& line) {
    if (!HostedServices::isConfigured()) {
        return;
    }
    const std::string path = logFilePath();
    std::error_code error;
    // On error file_size() returns the largest uintmax_t, so the error check keeps a missing log
    // from being renamed. A rename replaces any earlier .1 file.
    if (std::filesystem::file_size(path, error) > kLargestLog && !error) {
        std::filesystem::rename(path, path + ".1", error);
    }
    if (!appendLine(path, line)) {
        core::logWarning("analytics", "cannot write the local log");
    }
}

void Analytics::setUserProperty(std::optional<std::string> value, const std::string& name) {
    std::lock_guard lock(mutex_);
    nlohmann::json entry{{"userProperty", name}, {"value", nullptr}};
    if (value) {
        // The value is copied into the entry before it is moved into properties_. An absent value
        // erases the property and logs null.
        entry["value"] = *value;
        properties_[name] = std::move(*value);
    } else {
        properties_.erase(name);
    }
    // Texts come from the application and may hold any bytes: never fail on them.
    record(
        stamped(std::move(entry)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::string> Analytics::userProperty(const std::string& name) const {
    std::lock_guard lock(mutex_);
    if (auto found = properties_.find(name); found != properties_.end()) {
        return found->second;
    }
    return std::nullopt;
}

void Analytics::logEvent(std::string name, std::map<std::string, std::string> parameters) {
    std::lock_guard lock(mutex_);
    nlohmann::json entry{{"event", name}, {"parameters", parameters}};
    record(
        stamped(std::move(entry)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Events are kept in memory even when record() writes nothing.
    events_.push_back({std::move(name), std::move(parameters)});
}

std::vector<AnalyticsEvent> Analytics::events() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, taken under the lock.
    return events_;
}

void Analytics::reset() {
    std::lock_guard lock(mutex_);
    properties_.clear();
    events_.clear();
}

}  // namespace platform::components
