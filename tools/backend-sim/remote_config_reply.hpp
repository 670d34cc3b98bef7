#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace riri::sim {

/// The path, below the bare host, of the remote configuration the stand-in serves.
inline constexpr std::string_view kRemoteConfigFile = "remote_config.json";

/// The remote-configuration answer: {"entries": {...}, "state": "UPDATE"}, each value a
/// text, as the hosted service sends them.
nlohmann::json remoteConfigReply(bool suggestUpdate, bool forceUpdate);

}  // namespace riri::sim
