#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace riri::sim {

/// The address of an event's felt map at the stand-in, before the event's id: the API's
/// "feltMap/" request.
inline constexpr std::string_view kFeltMapPath = "/quakeapi/v3/feltMap/";

/// One catalogue event: the compact object served in feeds, with the fields that the
/// searches filter on pulled out of it.
struct CatalogueEvent {
    nlohmann::json compact;
    std::string id;
    std::string agency;
    std::string territory;  // "cc", empty when the event has none
    double time = 0.0;      // "ot_epoch"
    double latitude = 0.0;
    double longitude = 0.0;
    double magnitude = 0.0;
    std::vector<std::string> related;
    /// How many people reported feeling the event: the catalogue's "felt", which is not
    /// served; an event with reports gets a "launchmap" (the address of its felt map).
    std::int64_t feltReports = 0;

    /// Reads one compact event object ("e_id", "agency", "p", numeric "lat", "lon", "ma",
    /// "ot_epoch"); none for anything else (count objects, provisional events, directives).
    static std::optional<CatalogueEvent> fromCompact(const nlohmann::json& object);
};

/// The events that the stand-in serves, newest first.
class EventCatalogue {
  public:
    EventCatalogue() = default;
    explicit EventCatalogue(std::vector<CatalogueEvent> events);

    /// Reads a catalogue file in the compact form (a JSON array of compact objects).
    /// Elements that are not events are skipped; none when the text is not a JSON array.
    static std::optional<EventCatalogue> fromCompactJson(std::string_view text,
                                                         std::string* error = nullptr);

    /// A small catalogue of our own whose newest event is a few minutes before `now`.
    static EventCatalogue builtIn(double now);

    /// Moves every origin time by the same amount so that the newest event happens at
    /// `instant`; the order of events does not change.
    void shiftNewestTo(double instant);

    const std::vector<CatalogueEvent>& events() const { return events_; }
    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    std::optional<double> newestTime() const;

    /// The event with this identifier, or else the first one that lists it as related.
    const CatalogueEvent* find(std::string_view id) const;

  private:
    std::vector<CatalogueEvent> events_;
};

}  // namespace riri::sim
