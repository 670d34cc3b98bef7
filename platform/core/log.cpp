/*
 * Routes every log record through one process-wide threshold and one replaceable sink. Log::write
 * drops records below the atomic threshold, then, under the sink slot's mutex, hands the record to
 * the installed sink or, when none is set, to one line on standard error. ScopedLogCapture
 * installs a sink that appends to a shared vector and lowers the threshold to debug, restoring
 * both when destroyed.
 */
#include "platform/core/log.hpp"

#include <errno.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform::core {

namespace {

// Atomic so that the level can be set and read from any thread without taking the sink lock.
std::atomic<LogLevel> threshold{LogLevel::info};

struct SinkSlot {
    std::mutex mutex;
    LogSink sink;
};

SinkSlot& sinkSlot() {
    // A function-local static is built on first use, so a log call made during another static's
    // initialization still finds the slot built.
    static SinkSlot slot;
    return slot;
}

void writeToStandardError(const LogRecord& record) {
    // One write per line, so lines of several threads or processes never interleave.
    std::string line;
    // The extra room covers the program name, level and separators, as in "app: warning: ui:
    // text".
    line.reserve(record.message.size() + record.category.size() + 40);
    line += program_invocation_short_name;
    line += ": ";
    line += logLevelName(record.level);
    line += ": ";
    if (!record.category.empty()) {
        line += record.category;
        line += ": ";
    }
    line += record.message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug:
            return "debug";
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    // Reached only for a value outside the four enumerators.
    return "info";
}

void Log::setMinimumLevel(LogLevel level) {
    threshold.store(level);
}

LogLevel Log::minimumLevel() {
    return threshold.load();
}

LogSink Log::setSink(LogSink sink) {
    auto& slot = sinkSlot();
    std::lock_guard lock(slot.mutex);
    return std::exchange(slot.sink, std::move(sink));
}

void Log::write(LogLevel level, std::string_view category, std::string_view message) {
    // Checked again here because write may be called directly, not only through format.
    if (!enabled(level)) {
        return;
    }
    const LogRecord record{level, std::string(category), std::string(message)};
    auto& slot = sinkSlot();
    // The sink runs under this non-recursive lock, so records reach it one at a time and a sink
    // that logs would lock it again on the same thread.
    std::lock_guard lock(slot.mutex);
    if (slot.sink) {
        slot.sink(record);
    } else {
        writeToStandardError(record);
    }
}

struct ScopedLogCapture::Shared {
    mutable std::mutex mutex;
    std::vector<LogRecord> records;
};

ScopedLogCapture::ScopedLogCapture()
    : shared_(std::make_shared<Shared>()), previousLevel_(Log::minimumLevel()) {
    previousSink_ = Log::setSink([shared = shared_](const LogRecord& record) {
        std::lock_guard lock(shared->mutex);
        shared->records.push_back(record);
    });
    Log::setMinimumLevel(LogLevel::debug);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::setMinimumLevel(previousLevel_);
    Log::setSink(std::move(previousSink_));
}

std::vector<LogRecord> ScopedLogCapture::records() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->records;
}

bool ScopedLogCapture::contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(shared_->mutex);
    for (const auto& record : shared_->records) {
        // Levels compare in enumerator order with debug lowest, so the default level matches every
        // record.
        if (record.level >= level && record.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void ScopedLogCapture::clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->records.clear();
}

}  // namespace platform::core
