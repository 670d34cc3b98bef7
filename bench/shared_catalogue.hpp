#pragma once

// The real week of events that the benchmarks measure on.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/backend_response.hpp"
#include "tools/catalogue/catalogue_converter.hpp"

namespace riri::bench {

/// The week of events of the shared data folder (RIRI_SHARED_DATA from the environment, else
/// the build's), `copies` times over, as the catalogue converter's text; none, with the
/// reason in `error`, when it cannot be read or converted. With `newestAt` (seconds since
/// 1970) the copies are moved so that the newest event happens then.
inline std::optional<std::string> sharedCatalogueText(unsigned copies, std::string& error,
                                                      std::optional<double> newestAt = {}) {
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
    options.newestAt = newestAt;
    return catalogue::convertFeedToText(*geojson, options, &error);
}

/// The decoded events of that text, or the reason they are missing.
struct SharedEvents {
    std::vector<std::shared_ptr<const INGVEvent>> events;
    std::string error;
};

/// The shared week `copies` times over, decoded as the backend client decodes a feed, the
/// newest event happening at `newestAt`.
inline SharedEvents sharedCatalogueEvents(unsigned copies, double newestAt) {
    SharedEvents result;
    const auto text = sharedCatalogueText(copies, result.error, newestAt);
    auto response = text ? BackendResponse::fromData(*text) : std::nullopt;
    if (!response || !response->events) {
        if (result.error.empty()) {
            result.error = "the catalogue could not be decoded";
        }
        return result;
    }
    result.events = std::move(*response->events);
    return result;
}

}  // namespace riri::bench
