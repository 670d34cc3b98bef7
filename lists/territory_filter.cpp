/*
 * Turns the stored territory-filter text into a kind with its codes, tests events against it, and
 * maps the magnitude segment to a threshold. parse tries the forms in a fixed order and falls back
 * to the whole world for anything it does not recognise; matches then works only from the parsed
 * fields.
 */
#include "lists/territory_filter.hpp"

#include <algorithm>
#include <cctype>

#include "platform/location/geodesy.hpp"

namespace riri {

namespace {

constexpr std::size_t kLongestValue = 64;

// Widened to unsigned char before std::isalnum, since passing it a negative char value is
// undefined.
bool isCodeCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '-' || c == '_';
}

bool isCode(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isCodeCharacter);
}

bool isContinentKey(const std::string& text) {
    return text.size() > 1 && text.front() == '|' &&
           std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

TerritoryFilter TerritoryFilter::parse(const std::optional<std::string>& value) {
    TerritoryFilter filter;
    if (!value || value->empty() || value->size() > kLongestValue || *value == kWorld) {
        return filter;
    }
    const std::string& text = *value;
    // Tested before the continent form because "|current" is itself a "|" followed by letters and
    // would otherwise parse as a continent.
    if (text == kNearDevice) {
        filter.kind = Kind::nearDevice;
        return filter;
    }
    if (isContinentKey(text)) {
        filter.kind = Kind::continent;
        filter.country = text;
        return filter;
    }
    // "US-CA" gives country "US" and state "CA"; "US-" alone or "US-C A" fails isCode on the
    // remainder and stays the whole world instead of falling through to a territory.
    if (text.size() >= 3 && (text.starts_with("US-") || text.starts_with("CA-"))) {
        const std::string state = text.substr(3);
        if (!isCode(state)) {
            return filter;
        }
        filter.kind = Kind::state;
        filter.country = text.substr(0, 2);
        filter.state = state;
        return filter;
    }
    if (!isCode(text)) {
        return filter;
    }
    filter.kind = Kind::territory;
    filter.country = text;
    return filter;
}

bool TerritoryFilter::matches(const INGVEvent& event,
                              const std::optional<platform::location::Location>& device,
                              double radiusMeters) const {
    switch (kind) {
        case Kind::world:
            return true;
        case Kind::nearDevice:
            // The boundary counts: an event exactly radiusMeters away passes.
            return device && platform::location::distanceMeters(device->coordinate,
                                                                event.coordinate) <= radiusMeters;
        case Kind::continent:
            // The event's continent field is compared with the whole key, its "|" included.
            return event.cnt && *event.cnt == country;
        case Kind::state:
            return event.geocode_cc && *event.geocode_cc == country && event.state &&
                   *event.state == state;
        case Kind::territory:
            return event.geocode_cc && *event.geocode_cc == country;
    }
    return false;
}

float magnitudeThreshold(std::int64_t segment) {
    switch (segment) {
        case 1:
            // Just below the whole number, so a magnitude of exactly 4.0 passes segment 1 and 3.9
            // does not.
            return 3.95f;
        case 2:
            return 4.95f;
        default:
            return -0.05f;
    }
}

bool passesMagnitude(float magnitude, std::int64_t segment) {
    return magnitudeThreshold(segment) <= magnitude;
}

}  // namespace riri
