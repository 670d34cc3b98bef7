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

/// The hosted analytics service, kept in memory: user properties and logged events, for
/// tests and diagnostics to read back. Every member may be called from any thread.
class Analytics {
  public:
    static Analytics& shared();

    /// Sets (or with none, clears) a user property.
    void setUserProperty(std::optional<std::string> value, const std::string& name);
    std::optional<std::string> userProperty(const std::string& name) const;
    void logEvent(std::string name, std::map<std::string, std::string> parameters = {});
    std::vector<AnalyticsEvent> events() const;
    /// Forgets properties and events (tests).
    void reset();

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> properties_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform::components
