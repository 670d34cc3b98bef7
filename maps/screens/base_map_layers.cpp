// The map's layer switches, their menu, the rotation rule and the legend.
#include "app/scenes.hpp"
#include "app/toast_on_main.hpp"
#include "app/wms_tile_overlay.hpp"
#include "maps/screens/base_map_controller.hpp"
#include "maps/screens/legenda_sheet_vc.hpp"
#include "platform/components/kml_parser.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/sheet_presentation_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// The two volcano files, always loaded and removed as a pair by showVolcanoes.
constexpr const char* kHolocene = "HoloceneVolcanoes_Smithsonian";
constexpr const char* kPleistocene = "PleistoceneVolcanoes_Smithsonian";

// One row of the layers menu: the localized title, the image name, the defaults key that sets its
// check state and the toggle its action calls.
struct LayerRow {
    const char* title;
    const char* image;
    const char* key;
    void (BaseMapController::*toggle)();
};

// Rows appear in the menu in this order, one action per row.
constexpr LayerRow kLayerRows[] = {
    {"population density", "noun-people-71659-menuitem", map_keys::population,
     &BaseMapController::togglePopulationDensity},
    {"plate boundaries", "noun_tectonic_1732596", map_keys::tectonic,
     &BaseMapController::toggleTectonic},
    {"orogens", "earth", map_keys::orogens, &BaseMapController::toggleOrogens},
    {"volcanoes", "noun-volcano-1821534", map_keys::volcanoes, &BaseMapController::toggleVolcanoes},
    {"nuclear plants", "noun-nuclear-plant-2975167", map_keys::nuclearPlants,
     &BaseMapController::toggleNuclearPlants},
};

}  // namespace

// Built on first call and cached, so the population tiles are taken from the store held in that
// moment (null when eqs is not yet set) and later calls reuse the same object.
std::shared_ptr<OverlayLayers> BaseMapController::overlayLayers() {
    if (!overlayLayers_) {
        overlayLayers_ =
            OverlayLayers::make(mapView, eqs ? eqs->populationOverlay() : nullptr, defaults);
    }
    return overlayLayers_;
}

// Decides at each call which plate-boundary source is used, so toggleTectonic and
// applyStoredLayers agree on the same device.
bool BaseMapController::platesFromKML() {
    return ui::Application::shared().isSystemVersionAtLeast(16, 4);
}

// Rebuilt from the defaults on every call, so each action's on/off state matches the stored
// switch. shared_from_this requires the screen to be held by a std::shared_ptr.
ui::Menu BaseMapController::layersMenu() {
    ui::Menu menu;
    menu.displayInline = true;
    // The handlers hold only a weak reference: the menu lives on layerBtn, which the screen owns,
    // so a strong capture would keep the screen alive through its own button.
    std::weak_ptr<BaseMapController> weak =
        std::static_pointer_cast<BaseMapController>(shared_from_this());
    for (const auto& row : kLayerRows) {
        ui::MenuAction action;
        action.title = core::localized(row.title);
        action.image = graphics::Image::named(row.image);
        action.state =
            defaults->boolean(row.key) ? ui::MenuElementState::on : ui::MenuElementState::off;
        action.handler = [weak, toggle = row.toggle](const ui::MenuAction&) {
            // A tap after the screen is gone does nothing.
            if (auto screen = weak.lock()) {
                ((*screen).*toggle)();
            }
        };
        menu.actions.push_back(std::move(action));
    }
    return menu;
}

// Example: population stored false gives on = true, which is stored, passed to
// showPopulationOverlay(true) and announced; the menu is then rebuilt so its check mark reads the
// new value.
void BaseMapController::toggle(const char* key, void (BaseMapController::*apply)(bool),
                               const char* message) {
    const bool on = !defaults->boolean(key);
    defaults->set(key, on);
    (this->*apply)(on);
    if (on) {
        showToastMessageOnMain(core::localized(message));
    }
    // Set after the defaults change, otherwise the menu would show the old state.
    layerBtn->setMenu(layersMenu());
}

void BaseMapController::togglePopulationDensity() {
    toggle(map_keys::population, &BaseMapController::showPopulationOverlay,
           "population density layer enabled");
}

void BaseMapController::toggleTectonic() {
    // The source is picked by OS version, so the key holds one switch for both sources.
    toggle(map_keys::tectonic,
           platesFromKML() ? &BaseMapController::showPlateBoundaryOverlays
                           : &BaseMapController::showTectonicLayer,
           "plate boundaries layer enabled");
}

void BaseMapController::toggleOrogens() {
    toggle(map_keys::orogens, &BaseMapController::showOrogensLayer, "orogens layer enabled");
}

void BaseMapController::toggleVolcanoes() {
    toggle(map_keys::volcanoes, &BaseMapController::showVolcanoes, "volcanoes layer enabled");
}

void BaseMapController::toggleNuclearPlants() {
    toggle(map_keys::nuclearPlants, &BaseMapController::showNuclearPlants,
           "nuclear plants layer enabled");
}

void BaseMapController::showVolcanoes(bool on) {
    if (on) {
        loadOverlayFile(kHolocene);
        loadOverlayFile(kPleistocene);
    } else {
        removeOverlayFile(kHolocene);
        removeOverlayFile(kPleistocene);
    }
}

void BaseMapController::showNuclearPlants(bool on) {
    if (on) {
        loadOverlayFile("nuclear");
    } else {
        removeOverlayFile("nuclear");
    }
}

void BaseMapController::showPopulationOverlay(bool on) {
    overlayLayers()->showPopulationOverlay(on);
}

void BaseMapController::showPlateBoundaryOverlays(bool on) {
    // The whole step runs on a later main-queue turn. Rotation is locked before the overlays are
    // added and recomputed only after they are removed; without a parser or with no overlays, only
    // rotation changes.
    onMain([on](BaseMapController& screen) {
        auto parser = screen.eqs ? screen.eqs->kmlParser() : nullptr;
        const bool any = parser && !parser->overlays().empty();
        if (on) {
            screen.disableMapRotationNow();
            if (any) {
                screen.mapView->addOverlays(parser->overlays());
            }
        } else {
            if (any) {
                screen.mapView->removeOverlays(parser->overlays());
            }
            screen.updateMapRotationNow();
        }
    });
}

void BaseMapController::showTectonicLayer(bool on) {
    showFileLayer("boundaries", on);
}

void BaseMapController::showOrogensLayer(bool on) {
    showFileLayer("orogens", on);
}

// Loading and removal happen now, while the rotation changes wait for a later turn, so the
// recomputation on switching off sees the file already removed.
void BaseMapController::showFileLayer(const std::string& name, bool on) {
    if (on) {
        disableMapRotation();
        loadOverlayFile(name);
    } else {
        removeOverlayFile(name);
        updateMapRotation();
    }
}

void BaseMapController::disableMapRotation() {
    onMain([](BaseMapController& screen) { screen.disableMapRotationNow(); });
}

void BaseMapController::updateMapRotation() {
    onMain([](BaseMapController& screen) { screen.updateMapRotationNow(); });
}

// The immediate forms run on the caller's turn and are used from inside onMain steps.
void BaseMapController::disableMapRotationNow() {
    mapView->setRotateEnabled(false);
}

void BaseMapController::updateMapRotationNow() {
    overlayLayers()->updateMapRotation();
}

void BaseMapController::loadOverlayFile(const std::string& name) {
    overlayLayers()->loadOverlayFile(name);
}

void BaseMapController::removeOverlayFile(const std::string& name) {
    overlayLayers()->removeOverlayFile(name);
}

// Pushes every stored switch to the map, including the off ones, which remove their layers; the
// plate source follows the same version rule as toggleTectonic.
void BaseMapController::applyStoredLayers() {
    const bool plates = defaults->boolean(map_keys::tectonic);
    if (platesFromKML()) {
        showPlateBoundaryOverlays(plates);
    } else {
        showTectonicLayer(plates);
    }
    showOrogensLayer(defaults->boolean(map_keys::orogens));
    showPopulationOverlay(defaults->boolean(map_keys::population));
    showVolcanoes(defaults->boolean(map_keys::volcanoes));
    showNuclearPlants(defaults->boolean(map_keys::nuclearPlants));
}

void BaseMapController::showLegend() {
    const auto& application = ui::Application::shared();
    // From OS 15 on the legend is a sheet with a grabber: medium plus a 530-point custom detent
    // from OS 16, medium plus large on 15. Without a sheet presentation controller nothing is
    // shown.
    if (application.isSystemVersionAtLeast(15)) {
        auto sheet = ui::openScene(scenes::legendaSheet);
        auto presentation = sheet->sheetPresentationController();
        if (!presentation) {
            return;
        }
        presentation->prefersGrabberVisible = true;
        if (application.isSystemVersionAtLeast(16)) {
            presentation->detents = {ui::SheetDetent::medium(),
                                     ui::SheetDetent::custom("custom", 530)};
        } else {
            presentation->detents = {ui::SheetDetent::medium(), ui::SheetDetent::large()};
        }
        present(sheet, true);
        return;
    }
    // Before OS 15 the legend is a popover whose picture size depends on the device: 500 by 450 on
    // a tablet, 290 by 200 otherwise.
    const bool pad = application.userInterfaceIdiom() == core::DeviceIdiom::tablet;
    std::shared_ptr<ui::ViewController> legend;
    if (auto artwork = graphics::Image::named(pad ? "legenda-new-ipad" : "legenda-new")) {
        legend = std::make_shared<ui::ViewController>();
        const graphics::Size size = pad ? graphics::Size{500, 450} : graphics::Size{290, 200};
        auto picture = std::make_shared<ui::ImageView>(std::move(artwork));
        picture->setContentMode(ui::ContentMode::center);
        picture->setFrame({0, 0, size.width, size.height});
        legend->view()->addSubview(picture);
        legend->setPreferredContentSize(size);
    } else {
        // Without the legend picture among the resources, the legend drawn in code stands in.
        legend = std::make_shared<LegendaSheetVC>();
        legend->setPreferredContentSize(legend->view()->bounds().size);
    }
    // Without the bar the legend is built but not presented.
    if (!hoverbar) {
        return;
    }
    legend->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
    // The screen answers adaptivePresentationStyle with none, so the popover keeps its style in
    // compact widths, and it hears the dismissal.
    legend->presentationController()->setDelegate(
        std::static_pointer_cast<ui::PresentationControllerDelegate>(self()));
    if (auto popover = legend->popoverPresentationController()) {
        // Anchored on the legend button itself: a rectangle derived from the bar's frame
        // points wherever the bar's layout puts it, not at the button.
        popover->setSourceView(infoBtn);
        popover->setSourceRect(infoBtn->bounds());
        // The bar sits at the screen's right side, so the arrow points right, toward the button.
        popover->setPermittedArrowDirections(ui::popoverArrowRight);
    }
    present(legend, true);
}

std::shared_ptr<platform::map::OverlayRenderer> BaseMapController::rendererForOverlay(
    platform::map::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) {
    // The parser is read once per call and captured, so the fallback answers from the parser that
    // existed when the map asked.
    auto parser = eqs ? eqs->kmlParser() : nullptr;
    // The overlay layers produce the renderer and are given a fallback that asks the KML parser;
    // with no store or no parser the fallback yields null.
    return overlayLayers()->renderer(
        overlay, [parser](const std::shared_ptr<platform::map::Overlay>& other) {
            return parser ? parser->rendererForOverlay(other) : nullptr;
        });
}

}  // namespace riri
