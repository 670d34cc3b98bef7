#pragma once

#include <memory>

#include "maps/annotations/sv_pulsing_annotation_view.hpp"
#include "model/ingv_event.hpp"
#include "platform/map/map_view.hpp"

namespace riri {

/// The marker of an event annotation on a map that shows one event above the others: the
/// shown event pulses (`pulsing` receives its view), every other event gets its plain marker.
/// Views are reused by identifier and carry no callout button. None for an annotation that
/// is not an event.
std::shared_ptr<platform::map::AnnotationView> epicentreAnnotationView(
    platform::map::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation,
    const std::shared_ptr<const INGVEvent>& shownEvent,
    std::shared_ptr<SVPulsingAnnotationView>& pulsing);

}  // namespace riri
