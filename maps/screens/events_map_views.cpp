// The events map's answers to its map view: the view of each annotation, the renderer of each
// overlay, and what a callout's button opens.
#include "lists/detail_screens.hpp"
#include "maps/annotations/quake_base_annotation_view.hpp"
#include "maps/overlays/my_generic_annotation.hpp"
#include "maps/overlays/overlay_records.hpp"
#include "maps/screens/events_map_controller.hpp"
#include "maps/screens/overlay_point_icons.hpp"
#include "platform/components/kml_parser.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/map/cluster_annotation.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;

namespace {

constexpr const char* kHolocene = "HoloceneVolcanoes_Smithsonian";
constexpr const char* kPleistocene = "PleistoceneVolcanoes_Smithsonian";
constexpr const char* kVolcanoPages = "https://volcano.si.edu";
constexpr float kLowPriority = 250;
constexpr float kRequiredPriority = 1000;
/// The largest count a volcano cluster writes out; larger clusters read "99+".
constexpr std::size_t kLargestClusterCount = 99;

bool isVolcanoTag(const std::string& tag) {
    return tag == kHolocene || tag == kPleistocene;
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

}  // namespace

std::shared_ptr<map::AnnotationView> EventsMapController::viewForAnnotation(
    map::MapView& shownMap, const std::shared_ptr<map::Annotation>& annotation) {
    if (eventOf(annotation.get())) {
        const std::string identifier = QuakeBaseAnnotationView::reuseIdentifier(annotation.get());
        if (auto reused = std::dynamic_pointer_cast<QuakeBaseAnnotationView>(
                shownMap.dequeueReusableAnnotationView(identifier))) {
            reused->setAnnotation(annotation);
            return reused;
        }
        return std::make_shared<QuakeBaseAnnotationView>(annotation);
    }
    if (const auto* point = dynamic_cast<const MyGenericAnnotation*>(annotation.get())) {
        if (isVolcanoTag(point->tag())) {
            return pointView(shownMap, "volcanoes", annotation,
                             {"noun-volcano-1821534", true, "volcanoes-cluster", kLowPriority});
        }
        if (point->tag() == "nuclear") {
            return pointView(shownMap, "nuclear", annotation,
                             {"nuclear-sign", true, std::nullopt, kRequiredPriority});
        }
        if (point->tag() == "dams") {
            auto view = pointView(shownMap, "dams", annotation,
                                  {"noun-dam-51532", false, "dams-cluster", kLowPriority});
            return view;
        }
        return nullptr;
    }
    if (const auto cluster = std::dynamic_pointer_cast<map::ClusterAnnotation>(annotation)) {
        const auto& members = cluster->memberAnnotations();
        const auto* first = members.empty()
                                ? nullptr
                                : dynamic_cast<const MyGenericAnnotation*>(members.front().get());
        if (first == nullptr || !isVolcanoTag(first->tag())) {
            return nullptr;
        }
        auto view = std::dynamic_pointer_cast<map::MarkerAnnotationView>(
            shownMap.dequeueReusableAnnotationView("cluster_for_volcanoes", annotation));
        if (!view) {
            return nullptr;
        }
        view->setAnnotation(annotation);
        view->setGlyphText(members.size() <= kLargestClusterCount ? std::to_string(members.size())
                                                                  : std::string("99+"));
        view->setMarkerTintColor(graphics::Color::systemBrown());
        view->setCanShowCallout(false);
        view->setDisplayPriority(kRequiredPriority);
        view->setZPriority(0);
        return view;
    }
    if (std::dynamic_pointer_cast<map::PointAnnotation>(annotation)) {
        auto view = std::dynamic_pointer_cast<map::MarkerAnnotationView>(
            shownMap.dequeueReusableAnnotationView("temporaryPin"));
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
    return nullptr;
}

std::shared_ptr<map::OverlayRenderer> EventsMapController::rendererForOverlay(
    map::MapView&, const std::shared_ptr<map::Overlay>& overlay) {
    auto parser = eqs ? eqs->kmlParser() : nullptr;
    return overlayLayers()->renderer(overlay, [parser](const std::shared_ptr<map::Overlay>& other) {
        return parser ? parser->rendererForOverlay(other) : nullptr;
    });
}

std::string EventsMapController::volcanoPageAddress(std::int64_t volcanoNumber) {
    return std::string(kVolcanoPages) + "/volcano.cfm?vn=" + std::to_string(volcanoNumber);
}

void EventsMapController::calloutAccessoryControlTapped(
    map::MapView&, const std::shared_ptr<map::AnnotationView>& view,
    const std::shared_ptr<ui::Control>&) {
    const auto annotation = view ? view->annotation() : nullptr;
    if (!annotation) {
        return;
    }
    if (auto event = eventOf(annotation.get())) {
        openEventDetail(event);
        return;
    }
    const auto* point = dynamic_cast<const MyGenericAnnotation*>(annotation.get());
    if (point == nullptr) {
        return;
    }
    if (isVolcanoTag(point->tag())) {
        if (const auto* record = std::any_cast<Volcanoes_Smithsonian>(&point->properties())) {
            presentWebBrowser(volcanoPageAddress(record->Volcano_Number));
        }
    } else if (point->tag() == "nuclear") {
        if (const auto* record = std::any_cast<GeoNuclearData>(&point->properties())) {
            presentWebBrowser(record->wiki_url);
        }
    }
}

void EventsMapController::openEventDetail(const std::shared_ptr<const INGVEvent>& event) {
    EventDetailRequest request;
    request.event = event;
    request.events = displayQuakeEvents;
    request.eqs = eqs;
    request.historyAllowed = true;
    request.showsButtons = true;
    show(DetailScreens::eventDetail(request), event);
}

void EventsMapController::presentWebBrowser(const std::string& urlString) {
    // The address comes from a data file: only web pages open, and an empty one opens nothing.
    const auto url = core::URL::fromString(urlString);
    if (urlString.empty() || !url || (url->scheme() != "https" && url->scheme() != "http")) {
        core::logWarning("maps", "page not opened: not a web address");
        return;
    }
    auto navigation =
        platform::components::WebBrowser::navigationControllerWithWebBrowser(browserConfiguration);
    auto browser =
        navigation ? platform::components::WebBrowser::rootBrowser(*navigation) : nullptr;
    if (!browser) {
        return;
    }
    const auto tint = graphics::Color::named("navTint");
    const auto barTint = graphics::Color::named("navBarTint");
    graphics::TextAttributes title;
    title.font = graphics::Font::systemFont(16, graphics::FontWeight::semibold);
    title.foregroundColor = tint;
    auto bar = navigation->navigationBar();
    bar->setTranslucent(false);
    bar->setTintColor(tint);
    bar->setTitleTextAttributes(title);
    auto toolbar = navigation->toolbar();
    toolbar->setTranslucent(false);
    if (ui::Application::shared().isSystemVersionAtLeast(15)) {
        ui::NavigationBarAppearance appearance;
        appearance.backgroundColor = barTint;
        appearance.titleTextAttributes = title;
        bar->setStandardAppearance(appearance);
        bar->setScrollEdgeAppearance(appearance);
        ui::ToolbarAppearance toolbarAppearance;
        toolbarAppearance.backgroundColor = barTint;
        toolbar->setStandardAppearance(toolbarAppearance);
        toolbar->setScrollEdgeAppearance(toolbarAppearance);
    }
    present(navigation, true);
    browser->setDelegate(
        std::static_pointer_cast<platform::components::WebBrowserDelegate>(mapSelf()));
    browser->loadURLString(urlString);
    browser->setBarTintColor(barTint);
    browser->setTintColor(tint);
    browser->setActionButtonHidden(true);
    browser->setShowsPageTitleInNavigationBar(true);
    auto back = std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::plain);
    back->setImage(graphics::Image::named("noun_1201299"));
    if (!back->image()) {
        back->setTitle(core::localized("back"));
    }
    back->setAccessibilityLabel(core::localized("back"));
    std::weak_ptr<platform::components::WebBrowser> weakBrowser = browser;
    back->setAction([weakBrowser](ui::BarButtonItem&) {
        if (auto screen = weakBrowser.lock()) {
            screen->doneButtonPressed();
        }
    });
    browser->navigationItem().rightBarButtonItems = {back};
    browser->navigationItem().leftBarButtonItems.clear();
}

void EventsMapController::webBrowserDidFailToLoad(platform::components::WebBrowser&,
                                                  const std::optional<core::URL>&,
                                                  const std::optional<core::Error>& error) {
    if (error) {
        showError(*error);
    }
}

}  // namespace riri
