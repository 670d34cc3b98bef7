#include "platform/components/remote_config.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/bundle.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/paths.hpp"

namespace platform::components {

using core::PlistDictionary;
using core::PlistValue;

namespace {

std::optional<PlistDictionary> readDictionary(const std::string& path) {
    auto root = core::readPlistFile(path);
    if (!root) {
        return std::nullopt;
    }
    if (const auto* dictionary = root->get<PlistDictionary>()) {
        return *dictionary;
    }
    return std::nullopt;
}

}  // namespace

RemoteConfig& RemoteConfig::shared() {
    static RemoteConfig instance;
    return instance;
}

std::string RemoteConfig::overrideFilePath() {
    if (const char* path = std::getenv("RIRIDODORI_REMOTE_CONFIG"); path && *path) {
        return path;
    }
    return core::dataDirectory() + "/remote_config.plist";
}

void RemoteConfig::setMinimumFetchInterval(double seconds) {
    std::lock_guard lock(mutex_);
    minimumFetchInterval_ = seconds;
}

double RemoteConfig::minimumFetchInterval() const {
    std::lock_guard lock(mutex_);
    return minimumFetchInterval_;
}

bool RemoteConfig::setDefaultsFromPlist(const std::string& name) {
    auto path = core::Bundle::main().pathForResource(name, "plist");
    if (!path) {
        return false;
    }
    auto dictionary = readDictionary(*path);
    if (!dictionary) {
        return false;
    }
    setDefaults(std::move(*dictionary));
    return true;
}

void RemoteConfig::setDefaults(PlistDictionary defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

void RemoteConfig::fetchAndActivate(std::function<void(bool)> completion) {
    auto fetched = readDictionary(overrideFilePath());
    bool activated = false;
    if (fetched) {
        std::lock_guard lock(mutex_);
        activated = *fetched != active_;
        active_ = std::move(*fetched);
    }
    if (completion) {
        core::MainQueue::shared().async(
            [completion = std::move(completion), activated] { completion(activated); });
    }
}

std::optional<PlistValue> RemoteConfig::configValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto found = active_.find(key); found != active_.end()) {
        return found->second;
    }
    if (auto found = defaults_.find(key); found != defaults_.end()) {
        return found->second;
    }
    return std::nullopt;
}

bool RemoteConfig::boolValue(const std::string& key) const {
    const auto value = configValue(key);
    if (!value) {
        return false;
    }
    if (const auto* flag = value->get<bool>()) {
        return *flag;
    }
    if (auto number = core::plistNumber(*value)) {
        return *number != 0.0;
    }
    if (const auto* text = value->get<std::string>()) {
        std::string lower = *text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower == "true" || lower == "yes" || lower == "1";
    }
    return false;
}

void RemoteConfig::reset() {
    std::lock_guard lock(mutex_);
    minimumFetchInterval_ = 43200.0;
    defaults_.clear();
    active_.clear();
}

}  // namespace platform::components
