#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace riri::catalogue {

/// How a public agency feed (GeoJSON FeatureCollection, one Point feature per earthquake) is
/// turned into the backend's compact list form.
///
/// Mapping of one feature to one compact event object:
///   "e_id"     feature "id"                       (required)
///   "agency"   "ingv" for a place in Italy (also San Marino, Vatican), else "usgs": the
///              feed's networks ("net") all publish through USGS
///   "cnt"      the continent tag of "cc" ("|Europa", "|Oceania"...), when there is one
///   "p"        "place"                            (required)
///   "lat"      coordinates[1], "lon" coordinates[0] (required numbers)
///   "depth"    coordinates[2]                     (when a number)
///   "ma"       "mag"                              (required)
///   "ot_epoch" "time" (milliseconds) / 1000       (required)
///   "mt"       "magType"                          (when a text)
///   "link"     "url"                              (when a text)
///   "cc"       from the last comma-separated part of "place": a US state (its name or
///              postal code) gives "US", an English country name (ICU's) gives its ISO
///              code; nothing otherwise
///   "st"       the postal code of a US state named in that last part, written out
///              ("California") or as the code ("CA"); nothing otherwise
///   "related"  the other identifiers of "ids", comma-separated (when there are any)
///   "rs"       "status": "reviewed" -> "0,2" (manual, reviewed), "automatic" -> "1,0"
///              (automatic, preliminary); any other status leaves the key out
///   "felt"     "felt", the number of felt reports, when above 0. Not a key of the backend:
///              the backend stand-in makes the event's felt map from it and does not serve it
/// A feature that lacks a required value is skipped. Events are listed newest first and the
/// list ends with {"total": N}.
///
/// With `tsunami`, only features whose "tsunami" flag is 1 are listed, as tsunami statements:
///   "eval" 1, "e_id", "cat" "information", "des" "Tsunami flag set in the <NET> feed",
///   "source" the upper-case net, "agency" as for events, "title" "M<mag> - <place>",
///   "loc" the place, "lat"/"lon" as decimal texts, "cc" (as above), "link", "epoch".
struct ConvertOptions {
    /// Number of copies of the feed; copy k (from 0) is moved back by k weeks and gets the
    /// suffix "-w<k>" on its identifiers (copy 0 keeps them), so identifiers stay unique.
    unsigned copies = 1;
    /// When set, all times are moved by one amount so that the newest event happens here
    /// (seconds since 1970).
    std::optional<double> newestAt;
    /// List tsunami statements instead of events.
    bool tsunami = false;
};

struct ConvertResult {
    nlohmann::json list;  ///< the compact list, {"total": N} last
    std::size_t listed = 0;
    std::size_t skipped = 0;  ///< features without a required value (per copy)
};

/// Converts feed text; none (with `error` set) when it is not a GeoJSON FeatureCollection.
std::optional<ConvertResult> convertFeed(std::string_view geojson, const ConvertOptions& options,
                                         std::string* error = nullptr);

/// The same, as compact JSON text.
std::optional<std::string> convertFeedToText(std::string_view geojson,
                                             const ConvertOptions& options,
                                             std::string* error = nullptr);

/// ISO country code of a feed place text such as "6km W of Cobb, California" ("US") or
/// "4km SSW of Fondachelli-Fantina, Italy" ("IT"); none when the last part names no country.
std::optional<std::string> countryCodeForPlace(std::string_view place);

/// Postal code of the US state of a feed place text: "CA" for "10km NE of Ridgecrest,
/// California" and for "1km N of Quarry near Auburn, CA"; none when the last part names no
/// state.
std::optional<std::string> stateCodeForPlace(std::string_view place);

/// The backend's continent tag of an ISO country code: "|Africa", "|Antarctica", "|Asia",
/// "|Europa", "|Nordamerica" (Central America and the Caribbean too), "|Oceania" or
/// "|Sudamerica"; none for a code that names no country.
std::optional<std::string> continentTagForCountry(std::string_view countryCode);

/// Whole file contents, or none.
std::optional<std::string> readFile(const std::string& path);

}  // namespace riri::catalogue
