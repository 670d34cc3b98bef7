#include "model/constants.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/log.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri {

namespace {

bool isHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool isPort(std::string_view text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const long port = std::strtol(std::string(text).c_str(), nullptr, 10);
    return port >= 1 && port <= 65535;
}

bool isIPv6(std::string_view text) {
    in6_addr address{};
    return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

struct HostParts {
    std::string host;  ///< without brackets
    std::string port;  ///< empty when none
};

/// "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 address; none for anything else
/// (schemes, paths, user names, blanks).
std::optional<HostParts> splitHost(std::string_view value) {
    if (value.empty()) {
        return std::nullopt;
    }
    if (value.front() == '[') {
        const auto close = value.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        HostParts parts{std::string(value.substr(1, close - 1)), {}};
        const std::string_view rest = value.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':' || !isPort(rest.substr(1))) {
                return std::nullopt;
            }
            parts.port = std::string(rest.substr(1));
        }
        if (!isIPv6(parts.host)) {
            return std::nullopt;
        }
        return parts;
    }
    if (std::count(value.begin(), value.end(), ':') > 1) {
        if (!isIPv6(value)) {
            return std::nullopt;
        }
        return HostParts{std::string(value), {}};
    }
    HostParts parts;
    const auto colon = value.find(':');
    std::string_view host = value.substr(0, colon);
    if (colon != std::string_view::npos) {
        if (!isPort(value.substr(colon + 1))) {
            return std::nullopt;
        }
        parts.port = std::string(value.substr(colon + 1));
    }
    if (host.empty() || host.front() == '.' || host.front() == '-' ||
        !std::all_of(host.begin(), host.end(), isHostNameCharacter)) {
        return std::nullopt;
    }
    parts.host = std::string(host);
    return parts;
}

/// The host and port as they stand in a URL (IPv6 addresses in brackets).
std::string urlAuthority(const HostParts& parts) {
    std::string authority =
        parts.host.find(':') != std::string::npos ? "[" + parts.host + "]" : parts.host;
    if (!parts.port.empty()) {
        authority += ":" + parts.port;
    }
    return authority;
}

bool isLoopback(const std::string& host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (lower == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    return false;
}

std::string rootFor(BackendHost host) {
    const std::string authority = configuredHost(host);
    return schemeForHost(authority) + "://" + authority;
}

/// One root, computed on first read and kept for the life of the process.
struct CachedRoot {
    std::mutex mutex;
    std::optional<std::string> value;

    template <class Make>
    std::string get(Make make) {
        std::lock_guard lock(mutex);
        if (!value) {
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
    if (region == "CN") {
        return BackendHost::product;
    }
    const auto defaults = platform::core::UserDefaults::standard();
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
    if (const auto parts = splitHost(value)) {
        return urlAuthority(*parts);
    }
    platform::core::logWarning("settings", "ignoring ", variable, "=\"", value,
                               "\": expected a host name or address with an optional port; using ",
                               defaultBackendHost);
    return std::string(defaultBackendHost);
}

std::string schemeForHost(std::string_view hostAndPort) {
    const auto parts = splitHost(hostAndPort);
    return parts && isLoopback(parts->host) ? "http" : "https";
}

std::string backendBaseURL() {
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
    if (const auto found = tones.find(identifier); found != tones.end()) {
        return found->second;
    }
    return std::nullopt;
}

}  // namespace riri
