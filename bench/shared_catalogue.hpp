#pragma once

// The real week of events that the benchmarks measure on.
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/catalogue/catalogue_converter.hpp"

namespace riri::bench {

/// The week of events of the shared data folder (RIRI_SHARED_DATA from the environment, else
/// the build's), `copies` times over, as the catalogue converter's text; none, with the
/// reason in `error`, when it cannot be read or converted.
inline std::optional<std::string> sharedCatalogueText(unsigned copies, std::string& error) {
    const char* override = std::getenv("RIRI_SHARED_DATA");
    const std::string folder = override != nullptr ? override : RIRI_SHARED_DATA;
    const std::string path = folder + "/catalogue/usgs_all_week_2013-08.geojson";
    const auto geojson = catalogue::readFile(path);
    if (!geojson) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    catalogue::ConvertOptions options;
    options.copies = copies;
    return catalogue::convertFeedToText(*geojson, options, &error);
}

}  // namespace riri::bench
