/*
 * Builds an INGV event from a notification's JSON object. Text and number fields are read through
 * two strict helpers, and the related identifiers are split at commas. A missing or mistyped e_id,
 * agency, p, lat, lon, ma or ot_epoch rejects the whole payload with nullptr; every other field is
 * optional.
 */
#include <optional>
#include <string>

#include "model/ingv_event.hpp"

namespace riri {

using platform::core::JsonValue;

namespace {

// Only JSON strings count; a number or a boolean under the key reads as absent.
std::optional<std::string> textAt(const JsonValue& payload, std::string_view key) {
    auto value = payload[key];
    if (!value || !value->isText()) {
        return std::nullopt;
    }
    return value->asString();
}

/// Only JSON numbers count; a number written as text or a boolean does not.
std::optional<double> numberAt(const JsonValue& payload, std::string_view key) {
    auto value = payload[key];
    if (!value || !value->isNumber()) {
        return std::nullopt;
    }
    return value->asDouble();
}

// Every comma starts a new piece, so empty pieces are kept: "a,b" gives "a","b"; "a,,b" gives
// "a","","b"; "" gives one empty piece.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        pieces.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

}  // namespace

std::shared_ptr<INGVEvent> INGVEvent::fromNotificationPayload(const JsonValue& payload) {
    if (!payload.isObject()) {
        return nullptr;
    }
    auto event = makeEmpty();
    // Depth starts at 0 and is overwritten only by a numeric "depth", unlike an archive, where an
    // absent depth stays absent; subtitle shows no depth for 0.
    event->depth = 0.0;

    auto eventID = textAt(payload, "e_id");
    auto agency = textAt(payload, "agency");
    if (!eventID || !agency) {
        return nullptr;
    }
    event->eventID = std::move(*eventID);
    event->agency = std::move(*agency);
    if (auto related = textAt(payload, "related")) {
        event->relatedEvents = splitAtCommas(*related);
    }
    event->mt = textAt(payload, "mt").value_or("");
    auto place = textAt(payload, "p");
    if (!place) {
        return nullptr;
    }
    event->distretto = std::move(*place);
    event->geocode = textAt(payload, "geocode");
    event->geocode_cc = textAt(payload, "geocode_cc");
    event->state = textAt(payload, "state");
    event->cnt = textAt(payload, "cnt");
    event->link = textAt(payload, "link");
    // rev is set only from a JSON boolean; any other type leaves it absent.
    if (auto reviewed = payload["rev"]; reviewed && reviewed->isBool()) {
        event->rev = reviewed->asBool();
    }
    auto latitude = numberAt(payload, "lat");
    auto longitude = numberAt(payload, "lon");
    if (!latitude || !longitude) {
        return nullptr;
    }
    event->coordinate = platform::location::Coordinate{*latitude, *longitude};
    if (auto depth = numberAt(payload, "depth")) {
        event->depth = *depth;
    }
    auto magnitude = numberAt(payload, "ma");
    auto originTime = numberAt(payload, "ot_epoch");
    if (!magnitude || !originTime) {
        return nullptr;
    }
    // The magnitude is narrowed to float to fit its field.
    event->magnitude = static_cast<float>(*magnitude);
    event->timestamp = platform::core::Date{*originTime};
    return event;
}

}  // namespace riri
