/*
 * Loads the places and countries GeoJSON files into an immutable Gazetteer and answers lookups
 * over it. load fills places_ with parallel keys_ and localKeys_ and the byIdentifier_ index, then
 * countries_ and the CountryPolygons outlines from the same country features; an unreadable file
 * leaves its part empty. shared builds one instance under a mutex on first call and returns that
 * same pointer after; setSharedDirectoryForTesting changes the folder and drops the instance so
 * the next call reloads. Name searches compare searchKey forms.
 */
#include "platform/location/gazetteer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>

#include "platform/core/atomic_file.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/log.hpp"

namespace platform::location {

namespace {

// Empty when the member is absent or not text, so callers test for emptiness rather than presence.
std::string textMember(const core::JsonValue& object, std::string_view key) {
    if (const auto value = object[key]) {
        if (const auto text = value->asText()) {
            return std::string(*text);
        }
    }
    return {};
}

std::optional<double> numberMember(const core::JsonValue& object, std::string_view key) {
    if (const auto value = object[key]) {
        return value->asDouble();
    }
    return std::nullopt;
}

/// A usable ISO code: two capital letters ("-99" and empty texts are not).
bool isCountryCode(const std::string& code) {
    return code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) != 0 &&
           std::isupper(static_cast<unsigned char>(code[1])) != 0;
}

// A missing file and a document without a "features" array both log a warning and give none, and
// load then skips that file.
std::optional<core::JsonValue> readFeatures(const std::string& path) {
    const auto contents = core::readFileContents(path);
    if (!contents) {
        core::logWarning("gazetteer", "no data file at ", path);
        return std::nullopt;
    }
    auto document = core::JsonValue::parse(*contents);
    auto features = document ? (*document)["features"] : std::nullopt;
    if (!features || !features->isArray()) {
        core::logWarning("gazetteer", "not a GeoJSON feature collection: ", path);
        return std::nullopt;
    }
    return features;
}

/// Haversine on a sphere: exact enough to pick the nearest place, and cheap for thousands.
double greatCircleMeters(Coordinate a, Coordinate b) {
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // Clamping h to 1 keeps asin in its domain when rounding pushes it just above 1 for nearly
    // opposite points.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

/// Whether `key` begins with `query`, or has a word (after a blank) that does.
bool matchesWord(const std::string& key, const std::string& query) {
    // Every occurrence is tried: query "york" in "new york" fails at no start but matches at index
    // 4 after a blank, while "ork" at index 5 follows 'y' and does not match.
    for (std::size_t at = key.find(query); at != std::string::npos; at = key.find(query, at + 1)) {
        if (at == 0 || key[at - 1] == ' ') {
            return true;
        }
    }
    return false;
}

struct SharedState {
    std::mutex mutex;
    std::optional<std::string> directory;
    std::shared_ptr<const Gazetteer> gazetteer;
};

SharedState& sharedState() {
    static SharedState state;
    return state;
}

}  // namespace

std::string Gazetteer::searchKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    // blank starts true so leading separators vanish, and each run of separators becomes one
    // space. Non-ASCII bytes count as separators, so UTF-8 "São Paulo" becomes "s o paulo", which
    // is why the ASCII name is keyed too.
    bool blank = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 && u < 0x80) {
            key.push_back(static_cast<char>(std::tolower(u)));
            blank = false;
        } else if (!blank) {
            key.push_back(' ');
            blank = true;
        }
    }
    // Removes the single space that trailing separators leave.
    if (!key.empty() && key.back() == ' ') {
        key.pop_back();
    }
    return key;
}

std::shared_ptr<const Gazetteer> Gazetteer::load(const std::string& directory) {
    auto gazetteer = std::make_shared<Gazetteer>();
    if (auto features = readFeatures(directory + "/" + kPlacesFile)) {
        std::size_t index = 0;
        features->forEachElement([&](const core::JsonValue& feature) {
            // The index is counted before any skip, so a place's identifier is its feature's
            // position in the file even when earlier features are dropped; identifiers are thus
            // unique.
            const std::size_t line = index++;
            const auto properties = feature["properties"];
            if (!properties) {
                return;
            }
            const auto latitude = numberMember(*properties, "latitude");
            const auto longitude = numberMember(*properties, "longitude");
            GazetteerPlace place;
            place.name = textMember(*properties, "name");
            if (!latitude || !longitude || place.name.empty()) {
                return;
            }
            place.identifier = "ne-" + std::to_string(line);
            place.asciiName = textMember(*properties, "nameascii");
            if (place.asciiName.empty()) {
                place.asciiName = place.name;
            }
            place.countryCode = textMember(*properties, "iso_a2");
            if (!isCountryCode(place.countryCode)) {
                place.countryCode.clear();
            }
            place.countryName = textMember(*properties, "adm0name");
            place.adminName = textMember(*properties, "adm1name");
            // "-99" marks no division and is cleared.
            if (place.adminName == "-99") {
                place.adminName.clear();
            }
            place.coordinate = {*latitude, *longitude};
            // A missing population counts as 0, which sorts last within a rank.
            place.population =
                static_cast<std::int64_t>(numberMember(*properties, "pop_max").value_or(0.0));
            // The index is taken before push_back, so it points at this place once added.
            gazetteer->byIdentifier_.emplace(place.identifier, gazetteer->places_.size());
            // keys_ and localKeys_ grow in step with places_, so index i of each describes the
            // same place.
            gazetteer->keys_.push_back(searchKey(place.asciiName));
            gazetteer->localKeys_.push_back(searchKey(place.name));
            gazetteer->places_.push_back(std::move(place));
        });
    }
    if (auto features = readFeatures(directory + "/" + kCountriesFile)) {
        features->forEachElement([&](const core::JsonValue& feature) {
            const auto properties = feature["properties"];
            if (!properties) {
                return;
            }
            GazetteerCountry country;
            country.code = textMember(*properties, "ISO_A2");
            if (!isCountryCode(country.code)) {
                country.code = textMember(*properties, "ISO_A2_EH");
            }
            country.name = textMember(*properties, "NAME");
            country.continent = textMember(*properties, "CONTINENT");
            if (isCountryCode(country.code) && !country.name.empty()) {
                gazetteer->countries_.push_back(std::move(country));
            }
        });
        // Outlines come from the same features but keep their own rules, so a country may be
        // listed without an outline or the reverse.
        gazetteer->outlines_ = CountryPolygons::fromFeatures(*features);
    }
    return gazetteer;
}

std::shared_ptr<const Gazetteer> Gazetteer::shared() {
    auto& state = sharedState();
    std::lock_guard lock(state.mutex);
    // Loading runs under the lock, so concurrent first callers wait and share one instance; an
    // empty result from failed reads stays cached until the next reset.
    if (!state.gazetteer) {
        std::string directory;
        if (state.directory) {
            directory = *state.directory;
        } else if (const char* fromEnvironment = std::getenv("RIRIDODORI_BASEMAP_DIR");
                   fromEnvironment != nullptr && *fromEnvironment != '\0') {
            // An empty variable falls through to the bundle's folder.
            directory = fromEnvironment;
        } else {
            directory = core::Bundle::main().resourcePath() + "/basemap";
        }
        state.gazetteer = load(directory);
    }
    return state.gazetteer;
}

void Gazetteer::setSharedDirectoryForTesting(std::optional<std::string> directory) {
    auto& state = sharedState();
    std::lock_guard lock(state.mutex);
    state.directory = std::move(directory);
    // Instances already handed out stay alive through their own shared_ptr.
    state.gazetteer.reset();
}

std::vector<const GazetteerPlace*> Gazetteer::search(std::string_view text,
                                                     std::size_t limit) const {
    const std::string query = searchKey(text);
    std::vector<const GazetteerPlace*> found;
    if (query.empty() || limit == 0) {
        return found;
    }
    struct Hit {
        int rank;  // 0: the whole name, 1: its beginning, 2: a later word
        std::size_t index;
    };
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < places_.size(); ++i) {
        // The ASCII key is tried first, and the first key with any kind of match decides the rank,
        // so each place appears at most once. With ASCII "sao paulo" and query "paulo", neither
        // the whole-name nor the prefix test holds but matchesWord does, giving rank 2.
        for (const auto* key : {&keys_[i], &localKeys_[i]}) {
            if (*key == query) {
                hits.push_back({0, i});
                break;
            }
            if (key->starts_with(query)) {
                hits.push_back({1, i});
                break;
            }
            if (matchesWord(*key, query)) {
                hits.push_back({2, i});
                break;
            }
        }
    }
    std::sort(hits.begin(), hits.end(), [this](const Hit& a, const Hit& b) {
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        // Within a rank, larger populations come first; std::sort is not stable, so equal
        // populations have no fixed order.
        return places_[a.index].population > places_[b.index].population;
    });
    for (std::size_t i = 0; i < hits.size() && found.size() < limit; ++i) {
        found.push_back(&places_[hits[i].index]);
    }
    return found;
}

const GazetteerPlace* Gazetteer::place(std::string_view identifier) const {
    const auto found = byIdentifier_.find(std::string(identifier));
    // The pointer refers into places_ and lasts as long as the Gazetteer.
    return found == byIdentifier_.end() ? nullptr : &places_[found->second];
}

const GazetteerCountry* Gazetteer::country(std::string_view code) const {
    for (const auto& country : countries_) {
        if (country.code == code) {
            return &country;
        }
    }
    return nullptr;
}

const GazetteerCountry* Gazetteer::countryNamed(std::string_view text) const {
    const std::string key = searchKey(text);
    if (key.empty()) {
        return nullptr;
    }
    for (const auto& country : countries_) {
        // Codes are compared in key form too, so "fr" and "FR" both find "FR"; the first matching
        // country wins.
        if (searchKey(country.code) == key || searchKey(country.name) == key) {
            return &country;
        }
    }
    return nullptr;
}

std::optional<CircularRegion> Gazetteer::countryArea(std::string_view code) const {
    return outlines_ ? outlines_->mainArea(code) : std::nullopt;
}

const GazetteerPlace* Gazetteer::nearest(Coordinate point, double maximumMeters) const {
    const GazetteerPlace* best = nullptr;
    // Starting at the limit with <= lets a place exactly maximumMeters away qualify, and among
    // equal distances the later place wins.
    double bestDistance = maximumMeters;
    for (const auto& place : places_) {
        const double distance = greatCircleMeters(point, place.coordinate);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = &place;
        }
    }
    return best;
}

std::optional<CountryPolygons::Country> Gazetteer::countryAt(Coordinate point) const {
    return outlines_ ? outlines_->countryAt(point) : std::nullopt;
}

}  // namespace platform::location
