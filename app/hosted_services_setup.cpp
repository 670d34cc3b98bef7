/*
 * Reads two optional settings from the environment and runs the hosted-service set-up. Analytics
 * is configured first, then the places client gets its key. Remote configuration then gets its
 * refetch interval, its bundled defaults and its fetch address, and one fetch-and-activate starts.
 */
#include "app/hosted_services_setup.hpp"

#include <cstdlib>

#include "model/constants.hpp"
#include "platform/components/hosted_services.hpp"
#include "platform/components/places_client.hpp"
#include "platform/components/remote_config.hpp"
#include "platform/core/log.hpp"

namespace riri {

namespace components = platform::components;

namespace {

constexpr double kRemoteConfigFetchInterval = 3600.0;

// An unset variable and one set to empty text both give none, so an empty value falls back like a
// missing one.
std::optional<std::string> environmentText(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace

std::string remoteConfigAddress() {
    return environmentText("RIRIDODORI_REMOTE_CONFIG_URL")
        .value_or(backendRootURL() + "/remote_config.json");
}

std::optional<std::string> placesAPIKey() {
    return environmentText("RIRIDODORI_PLACES_API_KEY");
}

void configureHostedServices() {
    components::HostedServices::configure();
    components::PlacesClient::provideAPIKey(placesAPIKey());

    auto& config = components::RemoteConfig::shared();
    config.setMinimumFetchInterval(kRemoteConfigFetchInterval);
    // A missing defaults resource is only logged; the fetch still goes ahead.
    if (!config.setDefaultsFromPlist("remote_config_defaults")) {
        platform::core::logWarning("launch", "remote_config_defaults.plist is missing");
    }
    config.setFetchAddress(remoteConfigAddress());
    config.fetchAndActivate();
}

}  // namespace riri
