#pragma once

#include <memory>
#include <string>

#include "platform/map/map_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// What the tablet's bubbles ask of the split view's detail map.
class DetailMapActions {
  public:
    virtual ~DetailMapActions() = default;
    /// Deselects the selected marker, which closes its bubble.
    virtual void deselectCurrentAnnotation() = 0;
    /// Opens the address in the in-app browser.
    virtual void presentWebBrowser(const std::string& urlString) = 0;
    /// The map the bubbles draw on; none before the detail's view loads. A detail map that is
    /// a BaseMapController answers with its map view.
    virtual std::shared_ptr<platform::map::MapView> detailMapView();
    /// Presents `controller` over the detail map. A detail map that is a view controller
    /// presents it itself.
    virtual void presentOverDetailMap(
        const std::shared_ptr<platform::ui::ViewController>& controller, bool animated);
};

/// The detail map of the tablet's split view: the last controller of the split view at the
/// application window's root; null elsewhere.
std::shared_ptr<DetailMapActions> findDetailMap();

}  // namespace riri
