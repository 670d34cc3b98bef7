#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/property_list.hpp"

namespace platform::components {

/// The hosted remote-configuration service: values by key, from defaults that the
/// application sets (a property list among its resources) and, once fetched and activated,
/// from a local override file standing in for the service's answer. Every member may be
/// called from any thread.
class RemoteConfig {
  public:
    static RemoteConfig& shared();

    /// The override file: RIRIDODORI_REMOTE_CONFIG when set, else
    /// "<dataDirectory()>/remote_config.plist". A property-list dictionary.
    static std::string overrideFilePath();

    void setMinimumFetchInterval(double seconds);
    double minimumFetchInterval() const;
    /// Defaults from the main bundle's "<name>.plist"; false (defaults unchanged) when it is
    /// missing or not a dictionary.
    bool setDefaultsFromPlist(const std::string& name);
    void setDefaults(core::PlistDictionary defaults);
    /// Reads the override file and makes its values the active ones (a missing or unreadable
    /// file activates nothing). The completion, if any, runs later on the main queue with
    /// whether new values were activated.
    void fetchAndActivate(std::function<void(bool)> completion = {});

    /// The active value of the key, else its default; none without either.
    std::optional<core::PlistValue> configValue(const std::string& key) const;
    /// The value as a flag: a flag as it is, a number when not 0, the texts "true", "yes" and
    /// "1" (any case); false otherwise and without a value.
    bool boolValue(const std::string& key) const;

    /// Forgets defaults, active values and the interval (tests).
    void reset();

  private:
    mutable std::mutex mutex_;
    double minimumFetchInterval_ = 43200.0;
    core::PlistDictionary defaults_;
    core::PlistDictionary active_;
};

}  // namespace platform::components
