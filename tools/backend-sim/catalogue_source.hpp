#pragma once

#include <optional>
#include <string>

#include "tools/backend-sim/event_catalogue.hpp"

namespace riri::sim {

/// Reads a catalogue file in the compact form (a JSON array of compact event objects).
std::optional<EventCatalogue> loadCatalogueFile(const std::string& path, std::string* error);

/// Imports the agency GeoJSON files of `<dataFolder>/catalogue/` into one catalogue. With
/// `weeks` above 1 each file is repeated that many times, every copy a week before the one
/// after it (identifiers get "-w<k>"): the files hold a week, while the backend's catalogue
/// reaches back for years. None with `error` set when the folder holds no readable catalogue.
std::optional<EventCatalogue> loadCatalogueFolder(const std::string& dataFolder, std::string* error,
                                                  unsigned weeks = 1);

}  // namespace riri::sim
