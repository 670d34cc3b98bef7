#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/property_list.hpp"
#include "platform/core/url_session.hpp"
#include "platform/core/url_session_protocol.hpp"

namespace platform::components {

/// The hosted remote-configuration service: values by key, from defaults that the
/// application sets (a property list among its resources) and, once fetched and activated,
/// from the service's answer. The answer is a JSON object whose "entries" member maps keys to
/// texts, served from a configured address; it is kept on disk with the time it was fetched,
/// so that a launch within the minimum fetch interval reuses it instead of asking again.
/// Every member may be called from any thread.
class RemoteConfig {
  public:
    static RemoteConfig& shared();

    /// Where the last fetched answer is kept: "<dataDirectory()>/remote_config.plist".
    static std::string cacheFilePath();

    void setMinimumFetchInterval(double seconds);
    double minimumFetchInterval() const;
    /// Defaults from the main bundle's "<name>.plist"; false (defaults unchanged) when it is
    /// missing or not a dictionary.
    bool setDefaultsFromPlist(const std::string& name);
    void setDefaults(core::PlistDictionary defaults);
    /// The address the values are fetched from; none fetches nothing.
    void setFetchAddress(std::optional<std::string> address);
    /// Fetches the values unless the kept answer is younger than the minimum fetch interval,
    /// and activates them; when the fetch fails the kept answer, if any, is activated. The
    /// completion, if any, runs later on the main queue with whether values were activated.
    void fetchAndActivate(std::function<void(bool)> completion = {});

    /// The active value of the key, else its default; none without either.
    std::optional<core::PlistValue> configValue(const std::string& key) const;
    /// The value as a flag: a flag as it is, a number when not 0, the texts "true", "yes" and
    /// "1" (any case); false otherwise and without a value.
    bool boolValue(const std::string& key) const;

    /// What a fetch's session allows: an answer of at most 64 KiB (a longer one ends the
    /// transfer as it passes that size) and five minutes for the whole fetch, as for a feed.
    static core::URLSessionConfiguration sessionConfiguration();

    /// Tests: the session fetches go through (none: a new session for each fetch).
    void setSessionForTesting(std::shared_ptr<core::URLSessionProtocol> session);
    /// Forgets defaults, active values, the address, the session and the interval (tests).
    void reset();

  private:
    struct Kept {
        double fetchedAt = 0.0;
        core::PlistDictionary values;
    };
    static std::optional<Kept> readKept();
    void activate(core::PlistDictionary values, const std::function<void(bool)>& completion);
    std::shared_ptr<core::URLSessionProtocol> session();

    mutable std::mutex mutex_;
    double minimumFetchInterval_ = 43200.0;
    core::PlistDictionary defaults_;
    core::PlistDictionary active_;
    std::optional<std::string> address_;
    std::shared_ptr<core::URLSessionProtocol> session_;
};

}  // namespace platform::components
