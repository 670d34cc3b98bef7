/*
 * Shows a marker's bubble as a popover in the tablet's split-view layout. presentMarkerBubble sets
 * the popover's source, arrows and delegate, and asks bubblePassthroughViews which views keep
 * taking touches. When the user closes the popover, the delegate walks up from the marker to its
 * map view and deselects the marker there.
 */
#include "maps/annotations/marker_bubble.hpp"

#include "platform/map/map_view.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/window.hpp"

namespace riri {

namespace ui = platform::ui;

std::shared_ptr<ui::SplitViewController> rootSplitViewController() {
    const auto window = ui::Application::shared().window();
    return window ? std::dynamic_pointer_cast<ui::SplitViewController>(window->rootViewController())
                  : nullptr;
}

void MarkerBubblePopoverDelegate::presentationControllerDidDismiss(ui::PresentationController&) {
    // The delegate only acts when it is mixed into an annotation view; for any other object the
    // cast gives null and nothing happens.
    const auto* marker = dynamic_cast<const platform::map::AnnotationView*>(this);
    if (!marker || !marker->annotation()) {
        return;
    }
    // Climbs superviews until the first map view, so here the marker's depth below the map does
    // not matter.
    for (auto view = marker->superview(); view; view = view->superview()) {
        if (const auto map = std::dynamic_pointer_cast<platform::map::MapView>(view)) {
            map->deselectAnnotation(marker->annotation(), false);
            return;
        }
    }
}

std::vector<std::shared_ptr<ui::View>> bubblePassthroughViews(
    const platform::map::AnnotationView& marker, const ui::SplitViewController& split) {
    std::vector<std::shared_ptr<ui::View>> views;
    const auto first = marker.superview();
    const auto second = first ? first->superview() : nullptr;
    // Here, by contrast, the map is taken to be exactly three levels above the marker. Any missing
    // level leaves the map out of the list.
    if (auto map = second ? second->superview() : nullptr) {
        views.push_back(map);
    }
    const auto& children = split.viewControllers();
    if (children.empty()) {
        return views;
    }
    // The master list counts only when the first child is a navigation controller with a top
    // controller; its bar is then added after its view.
    if (const auto master = std::dynamic_pointer_cast<ui::NavigationController>(children.front())) {
        if (const auto top = master->topViewController()) {
            views.push_back(top->view());
            if (auto bar = master->navigationBar()) {
                views.push_back(bar);
            }
        }
    }
    if (const auto* host = dynamic_cast<const MarkerBubbleHost*>(children.back().get())) {
        if (auto toolBar = host->bubblePassthroughToolBar()) {
            views.push_back(toolBar);
        }
    }
    return views;
}

void presentMarkerBubble(const std::shared_ptr<platform::map::AnnotationView>& marker,
                         const std::shared_ptr<ui::NavigationController>& bubble,
                         std::weak_ptr<ui::PresentationControllerDelegate> delegate,
                         unsigned arrows, const ui::SplitViewController& split, bool animated) {
    const auto& children = split.viewControllers();
    if (!marker || !bubble || children.empty()) {
        return;
    }
    bubble->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
    const auto popover = bubble->popoverPresentationController();
    popover->setSourceView(marker);
    popover->setSourceRect(marker->bounds().offsetBy(-1, 0));
    popover->setPermittedArrowDirections(arrows);
    popover->setDelegate(std::move(delegate));
    popover->setPassthroughViews(bubblePassthroughViews(*marker, split));
    // The last child, the detail, presents the bubble, so the popover appears over the detail map.
    children.back()->present(bubble, animated);
}

}  // namespace riri
