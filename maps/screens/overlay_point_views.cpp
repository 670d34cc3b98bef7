#include "maps/screens/overlay_point_views.hpp"

#include <any>

#include "maps/overlays/my_generic_annotation.hpp"
#include "maps/overlays/overlay_records.hpp"
#include "maps/screens/overlay_point_icons.hpp"
#include "platform/graphics/color.hpp"
#include "platform/map/cluster_annotation.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/ui/button.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;

namespace {

constexpr const char* kHoloceneTag = "HoloceneVolcanoes_Smithsonian";
constexpr const char* kPleistoceneTag = "PleistoceneVolcanoes_Smithsonian";
constexpr const char* kVolcanoPages = "https://volcano.si.edu";
constexpr float kLowPriority = 250;
constexpr float kRequiredPriority = 1000;
/// The largest count a volcano cluster writes out; larger clusters read "99+".
constexpr std::size_t kLargestClusterCount = 99;

bool isVolcanoTag(const std::string& tag) {
    return tag == kHoloceneTag || tag == kPleistoceneTag;
}

/// How a point view of an overlay file looks.
struct PointLook {
    const char* imageName;
    bool calloutButton;
    std::optional<std::string> clusteringIdentifier;
    float displayPriority;
};

std::shared_ptr<map::AnnotationView> pointView(map::MapView& mapView, const char* identifier,
                                               const std::shared_ptr<map::Annotation>& annotation,
                                               const PointLook& look) {
    auto view = mapView.dequeueReusableAnnotationView(identifier, annotation);
    view->setAnnotation(annotation);
    view->setCanShowCallout(true);
    if (look.calloutButton) {
        auto button =
            std::make_shared<ui::Button>(graphics::Rect{0, 0, 20, 20}, ui::ButtonType::custom);
        button->setImage(overlayPointIcon("noun_642740"));
        view->setRightCalloutAccessoryView(button);
    } else {
        view->setRightCalloutAccessoryView(nullptr);
    }
    view->setImage(overlayPointIcon(look.imageName));
    view->setClusteringIdentifier(look.clusteringIdentifier);
    view->setDisplayPriority(look.displayPriority);
    view->setZPriority(0);
    return view;
}

std::shared_ptr<map::AnnotationView> volcanoClusterView(
    map::MapView& mapView, const std::shared_ptr<map::ClusterAnnotation>& cluster) {
    const auto& members = cluster->memberAnnotations();
    const auto* first =
        members.empty() ? nullptr : dynamic_cast<const MyGenericAnnotation*>(members.front().get());
    if (first == nullptr || !isVolcanoTag(first->tag())) {
        return nullptr;
    }
    auto view = std::dynamic_pointer_cast<map::MarkerAnnotationView>(
        mapView.dequeueReusableAnnotationView("cluster_for_volcanoes", cluster));
    if (!view) {
        return nullptr;
    }
    view->setAnnotation(cluster);
    view->setGlyphText(members.size() <= kLargestClusterCount ? std::to_string(members.size())
                                                              : std::string("99+"));
    view->setMarkerTintColor(graphics::Color::systemBrown());
    view->setCanShowCallout(false);
    view->setDisplayPriority(kRequiredPriority);
    view->setZPriority(0);
    return view;
}

std::shared_ptr<map::AnnotationView> temporaryPinView(
    map::MapView& mapView, const std::shared_ptr<map::Annotation>& annotation) {
    auto view = std::dynamic_pointer_cast<map::MarkerAnnotationView>(
        mapView.dequeueReusableAnnotationView("temporaryPin"));
    if (view) {
        view->setAnnotation(annotation);
    } else {
        view = std::make_shared<map::MarkerAnnotationView>(annotation, "temporaryPin");
        view->setDisplayPriority(kRequiredPriority);
    }
    view->setMarkerTintColor(graphics::Color::systemGray());
    view->setAnimatesWhenAdded(true);
    view->setTitleVisibility(map::FeatureVisibility::adaptive);
    return view;
}

}  // namespace

std::shared_ptr<map::AnnotationView> eventAnnotationView(
    map::MapView& mapView, const std::shared_ptr<map::Annotation>& annotation,
    const EventViewFactory& make) {
    const std::string identifier = QuakeBaseAnnotationView::reuseIdentifier(annotation.get());
    if (auto reused = std::dynamic_pointer_cast<QuakeBaseAnnotationView>(
            mapView.dequeueReusableAnnotationView(identifier))) {
        reused->setAnnotation(annotation);
        return reused;
    }
    return make(annotation);
}

std::shared_ptr<map::AnnotationView> overlayAnnotationView(
    map::MapView& mapView, const std::shared_ptr<map::Annotation>& annotation) {
    if (const auto* point = dynamic_cast<const MyGenericAnnotation*>(annotation.get())) {
        if (isVolcanoTag(point->tag())) {
            return pointView(mapView, "volcanoes", annotation,
                             {"noun-volcano-1821534", true, "volcanoes-cluster", kLowPriority});
        }
        if (point->tag() == "nuclear") {
            return pointView(mapView, "nuclear", annotation,
                             {"nuclear-sign", true, std::nullopt, kRequiredPriority});
        }
        if (point->tag() == "dams") {
            return pointView(mapView, "dams", annotation,
                             {"noun-dam-51532", false, "dams-cluster", kLowPriority});
        }
        return nullptr;
    }
    if (const auto cluster = std::dynamic_pointer_cast<map::ClusterAnnotation>(annotation)) {
        return volcanoClusterView(mapView, cluster);
    }
    if (std::dynamic_pointer_cast<map::PointAnnotation>(annotation)) {
        return temporaryPinView(mapView, annotation);
    }
    return nullptr;
}

std::string volcanoPageAddress(std::int64_t volcanoNumber) {
    return std::string(kVolcanoPages) + "/volcano.cfm?vn=" + std::to_string(volcanoNumber);
}

std::optional<std::string> overlayCalloutAddress(const map::Annotation& annotation) {
    const auto* point = dynamic_cast<const MyGenericAnnotation*>(&annotation);
    if (point == nullptr) {
        return std::nullopt;
    }
    if (isVolcanoTag(point->tag())) {
        if (const auto* record = std::any_cast<Volcanoes_Smithsonian>(&point->properties())) {
            return volcanoPageAddress(record->Volcano_Number);
        }
    } else if (point->tag() == "nuclear") {
        if (const auto* record = std::any_cast<GeoNuclearData>(&point->properties())) {
            return std::string(record->wiki_url);
        }
    }
    return std::nullopt;
}

}  // namespace riri
