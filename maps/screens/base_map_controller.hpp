#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device_position.hpp"
#include "app/riridodori_singleton.hpp"
#include "app/supports_alerts.hpp"
#include "maps/overlays/overlay_layers.hpp"
#include "platform/components/floating_button_bar.hpp"
#include "platform/components/place_autocomplete.hpp"
#include "platform/core/date.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/coordinate.hpp"
#include "platform/map/annotation.hpp"
#include "platform/map/map_view.hpp"
#include "platform/map/map_view_delegate.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/menu.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The keys of the map's switches in the standard defaults.
namespace map_keys {
inline constexpr const char* tectonic = "State.map.tectonic";
inline constexpr const char* orogens = "State.map.orogens";
inline constexpr const char* aerial = "State.map.aerial";
inline constexpr const char* population = "State.map.population";
inline constexpr const char* zeromag = "State.events.zeromag";
inline constexpr const char* volcanoes = "State.map.volcanoes";
inline constexpr const char* nuclearPlants = "State.map.nuclearPlants";
}  // namespace map_keys

/// The base of every map screen: the map and the floating bar of five buttons over it (legend,
/// location, satellite, go to place, layers), the catalogue-search button, the visible corners
/// the map-area search reads, the pin of the last place searched, the overlay layers with
/// their switches and legend, the rule for loading the world store and the date criterion.
/// It draws no events: subclasses answer the map for views and renderers.
///
/// Main queue only; screen changes hop to a later turn of it. Held by a std::shared_ptr.
class BaseMapController : public platform::ui::ViewController,
                          public platform::map::MapViewDelegate,
                          public platform::ui::PresentationControllerDelegate,
                          public platform::components::PlaceAutocompleteDelegate,
                          public SupportsAlerts {
  public:
    BaseMapController();
    ~BaseMapController() override;
    std::string className() const override { return "BaseMapController"; }

    // Outlets and fields ---------------------------------------------------------------
    std::shared_ptr<platform::map::MapView> mapView;
    std::shared_ptr<platform::components::FloatingButtonBar> hoverbar;
    std::shared_ptr<platform::ui::ActivityIndicator> activityIndicator;
    std::shared_ptr<platform::ui::Button> searchFilterBtn;
    /// 10 points beyond the visible corners, updated at every region change.
    std::optional<platform::location::Coordinate> topLeft;
    std::optional<platform::location::Coordinate> bottomRight;
    std::shared_ptr<platform::map::PointAnnotation> temporaryPin;
    const std::shared_ptr<platform::core::UserDefaults> defaults;
    /// The device's position, for the location button and the searches around the device.
    DevicePosition position = DevicePosition::application();
    std::shared_ptr<RiridodoriSingleton> eqs;
    const std::shared_ptr<platform::ui::Button> locBtn;
    const std::shared_ptr<platform::ui::Button> satBtn;
    const std::shared_ptr<platform::ui::Button> layerBtn;
    const std::shared_ptr<platform::ui::Button> gotoPlaceBtn;
    const std::shared_ptr<platform::ui::Button> infoBtn;
    std::optional<platform::core::Date> dateTo;
    std::optional<platform::core::DateInterval> eventTimelineInterval;

    // Operations -----------------------------------------------------------------------
    /// Reuses the store's list when fresh (at most 60 s, not forced, badge 0), else refreshes
    /// it; shows refresh errors and the truncation notice of a complete reply.
    void loadEvents(bool force);
    /// Moves the map to the area of a region or territory criterion in force.
    void zoomToSearchArea();
    /// Moves the map to the place that a local search finds for the text.
    void zoomToPlace(const std::string& text);
    void enableLocationButton();
    void presentPlaceAutocomplete(const std::shared_ptr<platform::ui::View>& anchor);
    /// Sets the search button's selected state (later turn) and says whether a criterion is on.
    bool updateSearchFilterButton();
    /// The date criterion from `eventTimelineInterval` (none clears it with the place
    /// criteria), then a forced load.
    void applyDateRangeSearch();

    // Layers and legend (base_map_layers.cpp) -----------------------------------------------
    platform::ui::Menu layersMenu();
    void togglePopulationDensity();
    void toggleTectonic();
    void toggleOrogens();
    void toggleVolcanoes();
    void toggleNuclearPlants();
    void showPopulationOverlay(bool on);
    /// The plate boundaries from the store's KML overlays (from OS 16.4 on).
    void showPlateBoundaryOverlays(bool on);
    /// The plate boundaries from the overlay file "boundaries" (before OS 16.4).
    void showTectonicLayer(bool on);
    void showOrogensLayer(bool on);
    /// The two volcano files.
    void showVolcanoes(bool on);
    void showNuclearPlants(bool on);
    void disableMapRotation();
    void updateMapRotation();
    void showLegend();
    void loadOverlayFile(const std::string& name);
    void removeOverlayFile(const std::string& name);
    /// Whether the plate boundaries come from the KML overlays (OS 16.4 and later).
    static bool platesFromKML();
    /// The overlay layers of this map with their drawing tables (rendererFor and the common
    /// polygon and polyline features), made on first use with the store's population tiles.
    std::shared_ptr<OverlayLayers> overlayLayers();

    // Actions ------------------------------------------------------------------------------
    virtual void searchEvents(const std::any& /*sender*/) {}
    void locBtnTouched(const std::any& sender);
    void satBtnTouched(const std::any& sender);
    void infoBtnTouched(const std::any& sender);
    void gotoPlaceBtnTouched(const std::any& sender);
    void gpsFixNotification(const platform::core::Notification& notification);

    // View controller ------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Map, presentation and place-search answers ----------------------------------------
    void regionDidChange(platform::map::MapView& map, bool animated) override;
    /// The overlay layers' renderer; the plate boundaries of the store's KML parser.
    std::shared_ptr<platform::map::OverlayRenderer> rendererForOverlay(
        platform::map::MapView& map,
        const std::shared_ptr<platform::map::Overlay>& overlay) override;
    platform::ui::ModalPresentationStyle adaptivePresentationStyle(
        platform::ui::PresentationController&,
        const platform::graphics::TraitCollection&) override {
        return platform::ui::ModalPresentationStyle::none;
    }
    void presentationControllerDidDismiss(platform::ui::PresentationController&) override;
    void placeAutocompleteDidSelect(
        platform::components::PlaceAutocompleteController& sender,
        const platform::components::LocalSearchPlacemark& placemark) override;

  protected:
    /// A map screen as its storyboard makes it, showing `store` (the world store when none).
    template <class Screen>
    static std::shared_ptr<Screen> makeScreen(std::shared_ptr<RiridodoriSingleton> store) {
        auto screen = std::make_shared<Screen>();
        screen->givenStore_ = std::move(store);
        screen->awakeFromNib();
        return screen;
    }
    /// The store given at creation, else the world store.
    std::shared_ptr<RiridodoriSingleton> storeToShow() const;
    /// The controller as the std::shared_ptr that holds it.
    std::shared_ptr<BaseMapController> self();
    template <class Screen>
    std::shared_ptr<Screen> selfAs() {
        return std::static_pointer_cast<Screen>(shared_from_this());
    }
    /// Runs `step` on a later main-queue turn while the screen lives.
    void onMain(std::function<void(BaseMapController&)> step);
    void applyStoredLayers();

  private:
    void seedDefaults();
    void setUpButtons();
    void setUpHoverbar();
    /// What a refresh of this screen's load tells it: the spinner, the limit and the error.
    RiridodoriSingleton::Completion refreshCompletion();
    void refreshCompleted(const std::optional<ServiceError>& error);
    void applyMapType(bool aerial);
    /// Flips the switch, applies it and announces a layer switched on.
    void toggle(const char* key, void (BaseMapController::*apply)(bool), const char* message);
    /// A layer of one overlay file that locks rotation while it is on.
    void showFileLayer(const std::string& name, bool on);
    void disableMapRotationNow();
    void updateMapRotationNow();

    std::vector<platform::core::ObservationToken> observers_;
    std::shared_ptr<OverlayLayers> overlayLayers_;
    std::shared_ptr<RiridodoriSingleton> givenStore_;
};

}  // namespace riri
