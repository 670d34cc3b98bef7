#pragma once

#include <memory>
#include <vector>

#include "platform/map/annotation.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/overlay_renderer.hpp"

namespace platform::ui {
class Control;
}

namespace platform::map {

class MapView;
class ClusterAnnotation;

/// What a map asks of and tells its owner. Every answer has a default: no view (the map
/// makes a marker), no renderer (the overlay is not drawn), no cluster (the map makes one).
class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;

    virtual std::shared_ptr<AnnotationView> viewForAnnotation(
        MapView& /*map*/, const std::shared_ptr<Annotation>& /*annotation*/) {
        return nullptr;
    }
    virtual std::shared_ptr<OverlayRenderer> rendererForOverlay(
        MapView& /*map*/, const std::shared_ptr<Overlay>& /*overlay*/) {
        return nullptr;
    }
    /// The user tapped an accessory control of a view's callout.
    virtual void calloutAccessoryControlTapped(MapView& /*map*/,
                                               const std::shared_ptr<AnnotationView>& /*view*/,
                                               const std::shared_ptr<ui::Control>& /*control*/) {}
    virtual void regionWillChange(MapView& /*map*/, bool /*animated*/) {}
    virtual void regionDidChange(MapView& /*map*/, bool /*animated*/) {}
    /// After a frame was drawn; fullyRendered is false while tiles are still loading.
    virtual void didFinishRenderingMap(MapView& /*map*/, bool /*fullyRendered*/) {}
    virtual void didSelect(MapView& /*map*/, const std::shared_ptr<AnnotationView>& /*view*/) {}
    virtual void didDeselect(MapView& /*map*/, const std::shared_ptr<AnnotationView>& /*view*/) {}
    virtual void didAddAnnotationViews(MapView& /*map*/,
                                       const std::vector<std::shared_ptr<AnnotationView>>&) {}
    /// The cluster annotation for members that overlap; none lets the map make one.
    virtual std::shared_ptr<ClusterAnnotation> clusterAnnotationForMembers(
        MapView& /*map*/, const std::vector<std::shared_ptr<Annotation>>& /*members*/) {
        return nullptr;
    }
};

}  // namespace platform::map
