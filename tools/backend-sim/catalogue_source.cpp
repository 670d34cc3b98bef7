/*
 * Loads an EventCatalogue either from one compact JSON file or from the GeoJSON files of a data
 * folder. The folder's files pass through the catalogue converter, and its compact objects are
 * parsed back. Both functions report failure by returning none and, when given an error string,
 * filling it.
 */
#include "tools/backend-sim/catalogue_source.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/core/atomic_file.hpp"
#include "tools/catalogue/catalogue_converter.hpp"

namespace riri::sim {

std::optional<EventCatalogue> loadCatalogueFile(const std::string& path, std::string* error) {
    auto text = platform::core::readFileContents(path);
    if (!text) {
        if (error) {
            *error = "cannot read the file";
        }
        return std::nullopt;
    }
    return EventCatalogue::fromCompactJson(*text, error);
}

// Files are read in sorted path order, so when copies repeat an id, the first file in that order
// wins.
std::optional<EventCatalogue> loadCatalogueFolder(const std::string& dataFolder, std::string* error,
                                                  unsigned weeks) {
    auto fail = [&](std::string message) -> std::optional<EventCatalogue> {
        if (error) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    const std::filesystem::path folder = std::filesystem::path(dataFolder) / "catalogue";
    std::error_code status;
    std::vector<std::filesystem::path> files;
    // With the error_code overload, a missing or unreadable folder gives an empty loop instead of
    // throwing; `status` is checked only after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, status)) {
        if (entry.is_regular_file() && entry.path().extension() == ".geojson") {
            files.push_back(entry.path());
        }
    }
    if (status) {
        return fail("no catalogue folder at " + folder.string());
    }
    std::sort(files.begin(), files.end());
    std::vector<CatalogueEvent> events;
    std::set<std::string> seen;
    for (const auto& file : files) {
        auto text = platform::core::readFileContents(file.string());
        std::string problem;
        catalogue::ConvertOptions options;
        // A `weeks` of 0 is treated as 1, so each file is converted at least once.
        options.copies = std::max(weeks, 1U);
        auto converted = text ? catalogue::convertFeed(*text, options, &problem) : std::nullopt;
        if (!converted) {
            // One unreadable or unconvertible file fails the whole folder, and the message names
            // that file.
            return fail(file.string() + ": " + (text ? problem : "cannot read the file"));
        }
        for (const auto& object : converted->list) {
            auto event = CatalogueEvent::fromCompact(object);
            // Feeds of overlapping weeks repeat events; keep the first of each.
            if (event && seen.insert(event->id).second) {
                events.push_back(std::move(*event));
            }
        }
    }
    // A folder whose files yield no accepted event is an error too, so callers never get an empty
    // catalogue from here.
    if (events.empty()) {
        return fail("no events in " + folder.string());
    }
    return EventCatalogue(std::move(events));
}

}  // namespace riri::sim
