/*
 * Works out the backend's address roots and holds the table of alert-tone names. chooseBackendHost
 * picks the host from region settings, configuredHost reads that host's address from the
 * environment, schemeForHost picks http or https, and rootFor joins the parts. backendBaseURL and
 * backendRootURL each compute their root once and cache it behind a mutex until
 * resetBackendRootsForTesting clears both.
 */
#include "model/constants.hpp"

#include <cstdlib>
#include <mutex>

#include "platform/core/host_and_port.hpp"
#include "platform/core/log.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri {

namespace {

std::string rootFor(BackendHost host) {
    const std::string authority = configuredHost(host);
    return schemeForHost(authority) + "://" + authority;
}

/// One root, computed on first read and kept for the life of the process.
struct CachedRoot {
    // The lock makes concurrent first reads compute the root once. get hands each caller its own
    // string.
    std::mutex mutex;
    std::optional<std::string> value;

    template <class Make>
    std::string get(Make make) {
        std::lock_guard lock(mutex);
        if (!value) {
            // make runs while the lock is held, so it must not read the same root again.
            value = make();
        }
        return *value;
    }
    void reset() {
        std::lock_guard lock(mutex);
        value.reset();
    }
};

CachedRoot& baseRoot() {
    // A function-local static is built on first call, and its initialisation is thread-safe under
    // the language rules.
    static CachedRoot root;
    return root;
}

CachedRoot& feedRoot() {
    static CachedRoot root;
    return root;
}

}  // namespace

BackendHost chooseBackendHost() {
    const auto region = platform::core::PlatformSettings::current().effectiveRegionCode();
    // The device region decides first. The stored country is read only when the region is not
    // "CN".
    if (region == "CN") {
        return BackendHost::product;
    }
    const auto defaults = platform::core::UserDefaults::standard();
    // With no defaults store or no stored value, stored is empty and compares unequal to "CN", so
    // the content-delivery host is chosen.
    const auto stored = defaults ? defaults->string("State.isoCountryCode") : std::nullopt;
    return stored == "CN" ? BackendHost::product : BackendHost::contentDelivery;
}

std::string configuredHost(BackendHost host) {
    const char* variable =
        host == BackendHost::product ? "RIRIDODORI_PRODUCT_HOST" : "RIRIDODORI_CDN_HOST";
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        return std::string(defaultBackendHost);
    }
    if (const auto parts = platform::core::HostAndPort::parse(value)) {
        return parts->authority();
    }
    platform::core::logWarning("settings", "ignoring ", variable, "=\"", value,
                               "\": expected a host name or address with an optional port; using ",
                               defaultBackendHost);
    return std::string(defaultBackendHost);
}

std::string schemeForHost(std::string_view hostAndPort) {
    const auto parts = platform::core::HostAndPort::parse(hostAndPort);
    return parts && parts->isLoopback() ? "http" : "https";
}

std::string backendBaseURL() {
    // The host rule runs only on the first read. Later changes to the region or environment are
    // not seen until the roots are reset.
    return baseRoot().get([] { return rootFor(chooseBackendHost()) + "/quakeapi/v3/"; });
}

std::string backendRootURL() {
    return feedRoot().get([] { return rootFor(chooseBackendHost()); });
}

void resetBackendRootsForTesting() {
    baseRoot().reset();
    feedRoot().reset();
}

const std::map<std::string, std::string, std::less<>>& alertTones() {
    // The localized default name is fixed at the first call and does not follow a later language
    // change.
    static const std::map<std::string, std::string, std::less<>> tones{
        {"w-e_style", platform::core::localized("Default")},
        {"sci-fi_alarm2", "Sci-Fi Alarm"},
        {"fire_house_alarm", "Fire House Alarm"},
        {"fire_station_alert", "Fire Station Alert"},
        {"dingaling", "Dingaling"},
        {"silent", "Silent"},
    };
    return tones;
}

std::optional<std::string> alertToneName(std::string_view identifier) {
    const auto& tones = alertTones();
    // The transparent comparator std::less<> lets find take the string_view without building a
    // string.
    if (const auto found = tones.find(identifier); found != tones.end()) {
        return found->second;
    }
    return std::nullopt;
}

}  // namespace riri
