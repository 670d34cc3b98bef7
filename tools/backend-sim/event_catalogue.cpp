/*
 * Turns compact JSON event objects into CatalogueEvent values and keeps them in a vector sorted
 * newest first. fromCompactJson parses the whole text and lets fromCompact drop each element that
 * is not a complete, non-provisional event. The constructor then sorts the rest by origin time.
 * shiftNewestTo moves every time by one offset and writes it back into the served object. find
 * looks for an event's own id before it searches the related lists.
 */
#include "tools/backend-sim/event_catalogue.hpp"

#include <algorithm>

#include "platform/core/ascii_text.hpp"

namespace riri::sim {

std::optional<CatalogueEvent> CatalogueEvent::fromCompact(const nlohmann::json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    // Returns a pointer into the object, null when the key is absent or not a string, so one call
    // both tests and reads.
    auto text = [&](const char* key) -> const std::string* {
        auto found = object.find(key);
        return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                           : nullptr;
    };
    auto number = [&](const char* key) -> std::optional<double> {
        auto found = object.find(key);
        if (found == object.end() || !found->is_number()) {
            return std::nullopt;
        }
        return found->get<double>();
    };
    const std::string* id = text("e_id");
    const std::string* agency = text("agency");
    auto lat = number("lat");
    auto lon = number("lon");
    auto ma = number("ma");
    auto time = number("ot_epoch");
    // A provisional event ("p_id") has no position and is never served by the searches.
    if (text("p_id") || !id || !agency || !text("p") || !lat || !lon || !ma || !time) {
        return std::nullopt;
    }
    CatalogueEvent event;
    event.compact = object;
    event.id = *id;
    event.agency = *agency;
    if (const std::string* cc = text("cc")) {
        event.territory = *cc;
    }
    event.time = *time;
    event.latitude = *lat;
    event.longitude = *lon;
    event.magnitude = *ma;
    if (const std::string* related = text("related")) {
        const auto parts = platform::core::splitText(*related, ',');
        event.related.assign(parts.begin(), parts.end());
    }
    if (auto felt = number("felt")) {
        // "felt" is removed from the served object whatever its value. Only a count of one or more
        // is kept, capped at 1e9 before the cast so it fits int64; 2.7 becomes 2.
        event.compact.erase("felt");
        if (*felt >= 1.0) {
            event.feltReports = static_cast<std::int64_t>(std::min(*felt, 1e9));
            if (!text("launchmap")) {
                // An existing string "launchmap" is left as it is; otherwise it becomes
                // kFeltMapPath followed by the event id.
                event.compact["launchmap"] = std::string(kFeltMapPath) + event.id;
            }
        }
    }
    return event;
}

EventCatalogue::EventCatalogue(std::vector<CatalogueEvent> events) : events_(std::move(events)) {
    // stable_sort keeps file order among events with equal times. newestTime relies on the newest
    // event being first.
    std::stable_sort(
        events_.begin(), events_.end(),
        [](const CatalogueEvent& a, const CatalogueEvent& b) { return a.time > b.time; });
}

std::optional<EventCatalogue> EventCatalogue::fromCompactJson(std::string_view text,
                                                              std::string* error) {
    // With exceptions off, malformed text yields a discarded value instead of a throw.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        if (error) {
            *error = document.is_discarded() ? "not JSON" : "not a JSON array of events";
        }
        return std::nullopt;
    }
    std::vector<CatalogueEvent> events;
    events.reserve(document.size());
    for (const auto& element : document) {
        if (auto event = CatalogueEvent::fromCompact(element)) {
            events.push_back(std::move(*event));
        }
    }
    return EventCatalogue(std::move(events));
}

void EventCatalogue::shiftNewestTo(double instant) {
    auto newest = newestTime();
    if (!newest) {
        return;
    }
    const double shift = instant - *newest;
    for (auto& event : events_) {
        event.time += shift;
        // The served "ot_epoch" is rewritten too, so feeds show the same time the searches filter
        // on.
        event.compact["ot_epoch"] = event.time;
    }
}

std::optional<double> EventCatalogue::newestTime() const {
    if (events_.empty()) {
        return std::nullopt;
    }
    // Valid because the vector is sorted newest first, and a shift moves all times equally.
    return events_.front().time;
}

const CatalogueEvent* EventCatalogue::find(std::string_view id) const {
    for (const auto& event : events_) {
        if (event.id == id) {
            return &event;
        }
    }
    for (const auto& event : events_) {
        if (std::find(event.related.begin(), event.related.end(), id) != event.related.end()) {
            return &event;
        }
    }
    return nullptr;
}

}  // namespace riri::sim
