#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::components {

/// One logged analytics event.
struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

/// The hosted analytics service as a recorder that sends nothing: user properties and logged
/// events are kept in memory for tests and diagnostics to read back and, once the hosted
/// services are configured, appended to a local log, one JSON object a line.
/// Every member may be called from any thread.
class Analytics {
  public:
    static Analytics& shared();

    /// The local log: "<dataDirectory()>/analytics.log". When it grows past a mebibyte it
    /// moves to "analytics.log.1" (replacing the older one) and a new log starts.
    static std::string logFilePath();

    /// Sets (or with none, clears) a user property.
    void setUserProperty(std::optional<std::string> value, const std::string& name);
    std::optional<std::string> userProperty(const std::string& name) const;
    void logEvent(std::string name, std::map<std::string, std::string> parameters = {});
    std::vector<AnalyticsEvent> events() const;
    /// Forgets properties and events (tests); the log stays.
    void reset();

  private:
    /// Appends one line to the local log when the services are configured; with `mutex_`.
    void record(const std::string& line);

    mutable std::mutex mutex_;
    std::map<std::string, std::string> properties_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform::components
