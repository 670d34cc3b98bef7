#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The one logger of the process.
///
/// Every library message goes through here rather than to standard error directly, so that a
/// test can capture or silence it and the application can raise or lower the threshold in one
/// place. A message is a level, a short category naming the part of the system that speaks
/// ("defaults", "main queue", "ui") and a text built from streamable pieces.
///
/// Secrets: tokens, passwords, keys, device and push identifiers and anything a user typed
/// as a credential must never reach a log, because logs are copied into bug reports, CI output
/// and terminals that others read. Wrap such a value in `Redacted` at the call; the logger
/// writes a fixed marker in its place and the value itself is never stored or formatted.
namespace platform::core {

enum class LogLevel { debug, info, warning, error };

/// "debug", "info", "warning" or "error".
std::string_view logLevelName(LogLevel level);

/// A secret marked at the call site. It keeps nothing of the value, so no later formatting,
/// sink or copy can leak it; it prints as "<redacted>".
class Redacted {
  public:
    explicit Redacted(std::string_view /*secret*/) {}
    friend std::ostream& operator<<(std::ostream& out, const Redacted&) {
        return out << "<redacted>";
    }
};

struct LogRecord {
    LogLevel level = LogLevel::info;
    std::string category;
    std::string message;
};

/// Receives every record at or above the threshold. Called with the logger's lock held, so
/// records arrive one at a time and in order; a sink must not log itself.
using LogSink = std::function<void(const LogRecord&)>;

class Log {
  public:
    /// Records below `level` are dropped before they are formatted. The default is info.
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();
    static bool enabled(LogLevel level) { return level >= minimumLevel(); }

    /// Replaces the sink and returns the previous one; an empty sink restores the default,
    /// which writes one line per record to standard error.
    static LogSink setSink(LogSink sink);

    static void write(LogLevel level, std::string_view category, std::string_view message);

    template <typename... Parts>
    static void format(LogLevel level, std::string_view category, const Parts&... parts) {
        if (!enabled(level)) {
            return;
        }
        std::ostringstream text;
        (text << ... << parts);
        write(level, category, text.str());
    }
};

template <typename... Parts>
void logDebug(std::string_view category, const Parts&... parts) {
    Log::format(LogLevel::debug, category, parts...);
}
template <typename... Parts>
void logInfo(std::string_view category, const Parts&... parts) {
    Log::format(LogLevel::info, category, parts...);
}
template <typename... Parts>
void logWarning(std::string_view category, const Parts&... parts) {
    Log::format(LogLevel::warning, category, parts...);
}
template <typename... Parts>
void logError(std::string_view category, const Parts&... parts) {
    Log::format(LogLevel::error, category, parts...);
}

/// For tests: while alive, every record (debug included) is kept here instead of reaching the
/// previous sink, which also silences the output. The sink and threshold are restored on
/// destruction. Not nestable across threads: hold one per test.
class ScopedLogCapture {
  public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<LogRecord> records() const;
    /// Whether some record of `level` or above contains `text` in its message.
    bool contains(std::string_view text, LogLevel level = LogLevel::debug) const;
    void clear();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    LogSink previousSink_;
    LogLevel previousLevel_;
};

}  // namespace platform::core
