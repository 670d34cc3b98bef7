/*
 * Reverse-geocodes event coordinates for list rows and keeps each answer in the shared URL cache
 * as a small text record. lookUpPlacemark tries cachedPlacemark first; on a miss it asks the
 * geocoder, and handleReverseGeocode stores the first placemark through encodeRecord and
 * storePlacemark before passing it on. Both paths deliver on a later main-queue turn and read
 * skipCompletionBlock again at that turn, so silencing a geocoder after its lookup started still
 * stops the answer. showLocality and placeName turn a delivered placemark into the text a label
 * shows.
 */
#include "lists/my_cl_geocoder.hpp"

#include <array>
#include <vector>

#include "backend/url_cache_singleton.hpp"
#include "backend/url_cache_write_behind.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/ui/label.hpp"

namespace riri {

using platform::location::Placemark;

namespace {

// A fixed record of the fields the rows read, one per line after the header. Records of
// any other shape are ignored (and replaced by the next lookup).
constexpr const char* kRecordHeader = "placemark 1";

// An empty line reads back as no value, so an absent field and an empty one come back the same
// way.
std::optional<std::string> fieldOrNone(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Writes the header, then locality, name, ISO country code and country in that fixed order, one
// per line, with an absent field as an empty line. For example a locality "Roma" and no other
// fields gives the header, "Roma" and three empty lines.
std::optional<std::string> encodeRecord(const Placemark& placemark) {
    const std::array<const std::optional<std::string>*, 4> fields{
        &placemark.locality, &placemark.name, &placemark.isoCountryCode, &placemark.country};
    std::string record = kRecordHeader;
    for (const auto* field : fields) {
        const std::string text = field->value_or("");
        // A line break inside a field would shift every later line, so such a placemark is not
        // encoded at all and storePlacemark caches nothing.
        if (text.find('\n') != std::string::npos) {
            return std::nullopt;
        }
        record += '\n' + text;
    }
    return record;
}

// Splits at every line break and keeps empty pieces, so the header and four fields make exactly
// five lines; a trailing line break makes six and the record is refused.
std::optional<Placemark> decodeRecord(const std::string& record) {
    std::vector<std::string> lines;
    std::string::size_type begin = 0;
    for (;;) {
        const auto newline = record.find('\n', begin);
        lines.push_back(record.substr(begin, newline - begin));
        if (newline == std::string::npos) {
            break;
        }
        begin = newline + 1;
    }
    if (lines.size() != 5 || lines[0] != kRecordHeader) {
        return std::nullopt;
    }
    const std::vector<std::string> fields(lines.begin() + 1, lines.end());
    Placemark placemark;
    placemark.locality = fieldOrNone(fields[0]);
    placemark.name = fieldOrNone(fields[1]);
    placemark.isoCountryCode = fieldOrNone(fields[2]);
    placemark.country = fieldOrNone(fields[3]);
    return placemark;
}

}  // namespace

// The cached bytes are read as text; anything decodeRecord refuses counts as no cached placemark,
// so the next lookup asks the geocoder and overwrites it.
std::optional<Placemark> MyCLGeocoder::cachedPlacemark(platform::location::Coordinate coordinate) {
    auto bytes = UrlCacheSingleton::singleton()->cacheDataForKey(
        UrlCacheSingleton::keyForCoords(coordinate));
    if (!bytes) {
        return std::nullopt;
    }
    return decodeRecord(std::string(bytes->begin(), bytes->end()));
}

void MyCLGeocoder::storePlacemark(const Placemark& placemark,
                                  platform::location::Coordinate coordinate) {
    const auto record = encodeRecord(placemark);
    if (!record) {
        return;
    }
    auto cache = UrlCacheSingleton::singleton();
    // Kept as data: the property list keeps its bytes exactly, line breaks included.
    cache->addDataToCache(UrlCacheSingleton::Data(record->begin(), record->end()),
                          UrlCacheSingleton::keyForCoords(coordinate));
    // Written through within seconds, and off the main thread: a row's look-up must not
    // wait for the files, and many rows' look-ups share one write.
    UrlCacheWriteBehind::request(std::move(cache));
}

void MyCLGeocoder::lookUpPlacemark(const std::shared_ptr<MyCLGeocoder>& geocoder,
                                   platform::location::Coordinate coordinate,
                                   PlacemarkCompletion apply) {
    auto& main = platform::core::MainQueue::shared();
    if (auto cached = cachedPlacemark(coordinate)) {
        // Same turn discipline as a geocoder's answer: the view fills on a later turn.
        main.async([geocoder, apply = std::move(apply), placemark = *cached] {
            if (!geocoder->skipCompletionBlock) {
                apply(placemark, std::nullopt);
            }
        });
        return;
    }
    platform::location::Location where;
    where.coordinate = coordinate;
    // handleReverseGeocode already skips the completion for a silenced geocoder; the completion
    // given here only re-posts the result to the main queue, where the flag is checked once more.
    // With neither placemark nor error the inner completion is never called.
    geocoder->reverseGeocodeLocation(where, [geocoder, where, apply = std::move(apply)](
                                                auto placemarks, auto error) {
        handleReverseGeocode(
            placemarks, error, *geocoder, where, [geocoder, apply](auto placemark, auto failure) {
                platform::core::MainQueue::shared().async([geocoder, apply, placemark, failure] {
                    if (!geocoder->skipCompletionBlock) {
                        apply(placemark, failure);
                    }
                });
            });
    });
}

std::optional<std::string> MyCLGeocoder::placeName(const Placemark& placemark) {
    if (placemark.locality && !placemark.locality->empty()) {
        return placemark.locality;
    }
    return placemark.name;
}

void MyCLGeocoder::handleReverseGeocode(const std::optional<std::vector<Placemark>>& placemarks,
                                        const std::optional<platform::core::Error>& error,
                                        const MyCLGeocoder& geocoder,
                                        const platform::location::Location& location,
                                        const PlacemarkCompletion& completion) {
    if (error) {
        if (!geocoder.skipCompletionBlock && completion) {
            completion(std::nullopt, error);
        }
        return;
    }
    if (!placemarks || placemarks->empty()) {
        return;
    }
    const Placemark& first = placemarks->front();
    storePlacemark(first, location.coordinate);
    if (!geocoder.skipCompletionBlock && completion) {
        completion(first, std::nullopt);
    }
}

bool MyCLGeocoder::showLocality(const std::optional<platform::location::Placemark>& placemark,
                                const std::optional<platform::core::Error>& error,
                                std::optional<std::string>& localityText,
                                std::optional<platform::location::Placemark>& currentPlacemark,
                                const std::weak_ptr<platform::ui::Label>& label) {
    // An error wins over a placemark: both present counts as not found and clears the view's
    // locality.
    const bool found = !error && placemark;
    if (found) {
        currentPlacemark = placemark;
        localityText = placeName(*placemark);
    } else {
        localityText = "";
        currentPlacemark.reset();
    }
    if (auto shown = label.lock()) {
        shown->setText(localityText);
    }
    return found;
}

}  // namespace riri
