#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace riri::sim {

/// The web page of a tsunami statement, as the warning centre's site would show it: its
/// title, the region and the message, so that a bulletin's link opens a page of the stand-in
/// rather than one past the loopback.
std::string bulletinPage(const nlohmann::json& statement);

}  // namespace riri::sim
