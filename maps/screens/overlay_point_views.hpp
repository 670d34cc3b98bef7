#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "maps/annotations/quake_base_annotation_view.hpp"
#include "platform/map/annotation.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/map_view.hpp"

namespace riri {

/// Makes the marker of an event for one kind of map screen.
using EventViewFactory = std::function<std::shared_ptr<QuakeBaseAnnotationView>(
    std::shared_ptr<platform::map::Annotation>)>;

/// The marker of an event: a view of the map's queue for the event's reuse identifier, given
/// the annotation, else a new one from `make`.
std::shared_ptr<platform::map::AnnotationView> eventAnnotationView(
    platform::map::MapView& mapView, const std::shared_ptr<platform::map::Annotation>& annotation,
    const EventViewFactory& make);

/// The view every map screen gives a point of an overlay file (volcano, nuclear plant, dam),
/// a volcano cluster ("99+" beyond 99 members) or the temporary place pin; none for anything
/// else, which then gets the map's default view.
std::shared_ptr<platform::map::AnnotationView> overlayAnnotationView(
    platform::map::MapView& mapView, const std::shared_ptr<platform::map::Annotation>& annotation);

/// The page a callout button of an overlay point opens: the catalogue page of a volcano, the
/// article of a nuclear plant; none for other points.
std::optional<std::string> overlayCalloutAddress(const platform::map::Annotation& annotation);

/// The page of a volcano of the catalogue.
std::string volcanoPageAddress(std::int64_t volcanoNumber);

}  // namespace riri
