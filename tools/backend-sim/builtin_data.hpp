#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace riri::sim {

/// The compact event objects of the built-in catalogue, newest a few minutes before `now`.
std::vector<nlohmann::json> builtInEventObjects(double now);

/// The tsunami statements served as the tsunami feed, in the compact tsunami form, newest
/// first, each a few minutes after a large event of the built-in catalogue.
std::vector<nlohmann::json> builtInTsunamiStatements(double now);

}  // namespace riri::sim
