// The detail's answers to its map view: the view of each annotation, the renderer of each
// overlay, what a callout's button opens, and the bubble closing when the map moves.
#include "maps/screens/overlay_point_views.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tablet/quake_ipad_annotation_view.hpp"

namespace riri {

namespace map = platform::map;

std::shared_ptr<map::AnnotationView> iPadDetailViewController::viewForAnnotation(
    map::MapView& shownMap, const std::shared_ptr<map::Annotation>& annotation) {
    if (eventOf(annotation.get())) {
        return eventAnnotationView(shownMap, annotation, [](auto made) {
            return std::make_shared<QuakeiPadAnnotationView>(std::move(made));
        });
    }
    if (statementOf(annotation.get())) {
        // Always a new marker: its pulse starts with it.
        cachedTsunamiAnnotationView = std::make_shared<TsunamiAnnotationView>(annotation);
        return cachedTsunamiAnnotationView;
    }
    return overlayAnnotationView(shownMap, annotation);
}

void iPadDetailViewController::calloutAccessoryControlTapped(
    map::MapView&, const std::shared_ptr<map::AnnotationView>& view,
    const std::shared_ptr<platform::ui::Control>&) {
    const auto annotation = view ? view->annotation() : nullptr;
    if (!annotation) {
        return;
    }
    if (const auto address = overlayCalloutAddress(*annotation)) {
        presentWebBrowser(*address);
    }
}

void iPadDetailViewController::regionWillChange(map::MapView&, bool) {
    deselectCurrentAnnotation();
}

void iPadDetailViewController::regionDidChange(map::MapView& shownMap, bool animated) {
    relayoutTsunamiPulse();
    BaseMapController::regionDidChange(shownMap, animated);
}

void iPadDetailViewController::didFinishRenderingMap(map::MapView&, bool) {
    relayoutTsunamiPulse();
}

void iPadDetailViewController::relayoutTsunamiPulse() {
    if (!cachedTsunamiAnnotationView) {
        return;
    }
    const auto& pulse = cachedTsunamiAnnotationView->pulsator();
    pulse->removeFromSuperlayer();
    cachedTsunamiAnnotationView->rootLayer()->addSublayer(pulse);
}

}  // namespace riri
