#include "tools/backend-sim/catalogue_source.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace riri::sim {

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::optional<EventCatalogue> loadCatalogueFile(const std::string& path, std::string* error) {
    auto text = readFile(path);
    if (!text) {
        if (error) {
            *error = "cannot read the file";
        }
        return std::nullopt;
    }
    return EventCatalogue::fromCompactJson(*text, error);
}

std::optional<EventCatalogue> loadCatalogueFolder(const std::string& dataFolder,
                                                  std::string* error) {
    if (error) {
        *error = "no catalogue converter in this build (" + dataFolder + ")";
    }
    return std::nullopt;
}

}  // namespace riri::sim
