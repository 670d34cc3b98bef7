#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date.hpp"

namespace riri {

// ---------------------------------------------------------------------------------------------
// Backend roots

/// The API root: scheme, chosen host and "/quakeapi/v3/" (always ends with a slash).
std::string backendBaseURL();
/// The feed root: scheme and chosen host, no path and no trailing slash.
std::string backendRootURL();

/// Host choice: the product host for the region "CN" (device region, else the stored
/// "State.isoCountryCode"), the content-delivery host otherwise. Comparisons are exact.
enum class BackendHost { product, contentDelivery };
BackendHost chooseBackendHost();

/// The configured address ("host" or "host:port") of each host: the environment variables
/// RIRIDODORI_PRODUCT_HOST and RIRIDODORI_CDN_HOST, else the local backend stand-in
/// (`defaultBackendHost`). A value that is not a plain host with an optional port is ignored
/// (with a warning in the log).
inline constexpr std::string_view defaultBackendHost = "127.0.0.1:8642";
std::string configuredHost(BackendHost host);
/// "http" for loopback hosts (127.0.0.0/8, ::1, localhost), "https" for every other host.
std::string schemeForHost(std::string_view hostAndPort);

/// Test only: forgets both computed roots so that the next read applies the host rule again.
void resetBackendRootsForTesting();

// ---------------------------------------------------------------------------------------------
// Other constants

/// Earliest instant of history and timeline searches: 2012-12-31 23:00:00 UTC.
inline constexpr platform::core::Date catalogStartDate{1356994800.0};
/// Seconds for which a store's events are reused instead of asking the backend again.
inline constexpr double refreshInterval = 60.0;
/// Days for which an unchanged device registration is not sent again.
inline constexpr double tokenRegistrationInterval = 60.0;

/// A colour as red, green, blue and alpha in 0...1.
struct RGBAColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
    friend constexpr bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

/// Tint of the download progress bar.
inline constexpr RGBAColor progressTintColor{1.0, 155.0 / 255.0, 0.0, 1.0};

/// Display name of each alert-tone identifier (the tone's sound is "<identifier>.caf").
/// Built on first use; only the default tone's name is localized.
const std::map<std::string, std::string, std::less<>>& alertTones();
/// The display name of a tone identifier; none for an unknown identifier.
std::optional<std::string> alertToneName(std::string_view identifier);

// ---------------------------------------------------------------------------------------------
// Names of the notifications that the application's objects post to one another

inline constexpr const char* LOADSTART_NOTIFICATION = "LOADSTART_NOTIFICATION";
inline constexpr const char* LOADEND_NOTIFICATION = "LOADEND_NOTIFICATION";
inline constexpr const char* LOADPROGRESS_NOTIFICATION = "LOADPROGRESS_NOTIFICATION";
inline constexpr const char* TSUNLOADSTART_NOTIFICATION = "TSUNLOADSTART_NOTIFICATION";
inline constexpr const char* TSUNLOADEND_NOTIFICATION = "TSUNLOADEND_NOTIFICATION";
inline constexpr const char* TSUNLOADPROGRESS_NOTIFICATION = "TSUNLOADPROGRESS_NOTIFICATION";
inline constexpr const char* FORCERELOAD_NOTIFICATION = "FORCERELOAD_NOTIFICATION";
inline constexpr const char* FILTER_DID_CHANGE_NOTIFICATION = "FILTER_DID_CHANGE_NOTIFICATION";
inline constexpr const char* LOAD_MORE_SELECTED_NOTIFICATION = "LOAD_MORE_SELECTED_NOTIFICATION";
inline constexpr const char* GPSFIX_NOTIFICATION = "GPSFIX_NOTIFICATION";
inline constexpr const char* GPSPLACEMARK_NOTIFICATION = "GPSPLACEMARK_NOTIFICATION";
inline constexpr const char* DIDHIDEPERMPRIMING_NOTIFICATION = "DIDHIDEPERMPRIMING_NOTIFICATION";
inline constexpr const char* APNSZONE_NOTIFICATION = "APNSZONE_NOTIFICATION";
inline constexpr const char* APNSONOFF_NOTIFICATION = "APNSONOFF_NOTIFICATION";
inline constexpr const char* SETTINGSREFRESH_NOTIFICATION = "SETTINGSREFRESH_NOTIFICATION";

}  // namespace riri
