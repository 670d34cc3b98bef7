#include "platform/components/analytics.hpp"

namespace platform::components {

Analytics& Analytics::shared() {
    static Analytics instance;
    return instance;
}

void Analytics::setUserProperty(std::optional<std::string> value, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (value) {
        properties_[name] = std::move(*value);
    } else {
        properties_.erase(name);
    }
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
    events_.push_back({std::move(name), std::move(parameters)});
}

std::vector<AnalyticsEvent> Analytics::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void Analytics::reset() {
    std::lock_guard lock(mutex_);
    properties_.clear();
    events_.clear();
}

}  // namespace platform::components
