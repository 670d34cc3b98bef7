#pragma once

#include <optional>
#include <string>

#include "tools/backend-sim/event_catalogue.hpp"

namespace riri::sim {

/// Reads a catalogue file in the compact form (a JSON array of compact event objects).
std::optional<EventCatalogue> loadCatalogueFile(const std::string& path, std::string* error);

/// Imports the agency GeoJSON files of `<dataFolder>/catalogue/` into one catalogue.
/// None with `error` set when the folder holds no readable catalogue.
std::optional<EventCatalogue> loadCatalogueFolder(const std::string& dataFolder,
                                                  std::string* error);

}  // namespace riri::sim
