/*
 * Keeps one annotation per stored event and draws only those that meet the magnitude threshold.
 * The caller keeps the annotation vector between calls, so unchanged lists reuse their objects.
 * storeHasNewerEvents tells the caller when the stored list should replace the one on the map.
 */
#include "maps/screens/shown_events.hpp"

namespace riri {

void addShownEventAnnotations(platform::map::MapView& map,
                              const RiridodoriSingleton::EventList& events,
                              std::vector<std::shared_ptr<EventAnnotation>>& annotations,
                              std::optional<float> threshold) {
    if (annotations.size() != events.size()) {
        // Clearing first keeps annotations index-aligned with events: element i wraps events[i].
        annotations.clear();
        annotations.reserve(events.size());
        for (const auto& event : events) {
            annotations.push_back(std::make_shared<EventAnnotation>(event));
        }
    }
    std::vector<std::shared_ptr<platform::map::Annotation>> drawn;
    drawn.reserve(annotations.size());
    for (const auto& annotation : annotations) {
        // NaN fails every comparison, so an event without a magnitude passes no threshold.
        if (!threshold || annotation->record()->magnitude >= *threshold) {
            drawn.push_back(annotation);
        }
    }
    // An empty result skips the map call entirely.
    if (!drawn.empty()) {
        map.addAnnotations(drawn);
    }
}

bool storeHasNewerEvents(const RiridodoriSingleton& store, bool showing,
                         const std::optional<platform::core::Date>& shownStamp) {
    if (!store.events()) {
        return false;
    }
    // With nothing on the map, any stored events count as newer.
    if (!showing) {
        return true;
    }
    const auto storeStamp = store.lastRefresh();
    // If either stamp is missing, the answer is false: a shown list without a stamp is never
    // replaced here.
    return shownStamp && storeStamp && *shownStamp < *storeStamp;
}

}  // namespace riri
