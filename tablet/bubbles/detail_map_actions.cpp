/*
 * Gives DetailMapActions default answers by cross-casting the implementing object to a
 * BaseMapController or a ViewController, and finds the detail map from the application window.
 * findDetailMap goes from the window to its root split view and then to that split view's last
 * controller. It returns null at the first step that is missing or of another type.
 */
#include "tablet/bubbles/detail_map_actions.hpp"

#include "maps/screens/base_map_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/window.hpp"

namespace riri {

std::shared_ptr<platform::map::MapView> DetailMapActions::detailMapView() {
    auto* map = dynamic_cast<BaseMapController*>(this);
    return map != nullptr ? map->mapView : nullptr;
}

void DetailMapActions::presentOverDetailMap(
    const std::shared_ptr<platform::ui::ViewController>& controller, bool animated) {
    if (auto* detail = dynamic_cast<platform::ui::ViewController*>(this)) {
        detail->present(controller, animated);
    }
}

std::shared_ptr<DetailMapActions> findDetailMap() {
    namespace ui = platform::ui;
    const auto window = ui::Application::shared().window();
    const auto split =
        window ? std::dynamic_pointer_cast<ui::SplitViewController>(window->rootViewController())
               : nullptr;
    if (!split || split->viewControllers().empty()) {
        return nullptr;
    }
    // The last controller counts only if it also implements DetailMapActions; otherwise the cast
    // yields null.
    return std::dynamic_pointer_cast<DetailMapActions>(split->viewControllers().back());
}

}  // namespace riri
