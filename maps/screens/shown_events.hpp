#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/riridodori_singleton.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "platform/core/date.hpp"
#include "platform/map/map_view.hpp"

namespace riri {

/// Puts `events` on `map`: one annotation each in `annotations` (made again only when the
/// number of events changed), of which only those at or above `threshold` are drawn.
void addShownEventAnnotations(platform::map::MapView& map,
                              const RiridodoriSingleton::EventList& events,
                              std::vector<std::shared_ptr<EventAnnotation>>& annotations,
                              std::optional<float> threshold);

/// Whether the store has events to show in place of those on the map: when none are shown,
/// or when the store's are newer than `shownStamp`.
bool storeHasNewerEvents(const RiridodoriSingleton& store, bool showing,
                         const std::optional<platform::core::Date>& shownStamp);

}  // namespace riri
