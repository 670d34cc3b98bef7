#pragma once

#include <optional>
#include <string>

namespace riri {

/// Where the remote configuration is fetched from: RIRIDODORI_REMOTE_CONFIG_URL when set,
/// else "remote_config.json" below the backend's feed root (the stand-in serves it there).
std::string remoteConfigAddress();

/// The places service key: RIRIDODORI_PLACES_API_KEY when set; none otherwise.
std::optional<std::string> placesAPIKey();

/// The launch's hosted services: analytics and remote configuration configured, the places
/// client given its key, the remote-configuration defaults loaded from the resource
/// "remote_config_defaults" and a fetch-and-activate started (values refetched at most
/// hourly).
void configureHostedServices();

}  // namespace riri
