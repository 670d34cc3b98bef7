/*
 * Shows either the world earthquake store or the tsunami bulletin store in the tablet master list.
 * awakeFromNib() sets the earthquake store and subscribes to filter changes before any view
 * exists. viewDidLoad() stores the first-run country, finds the detail map, reads the
 * section-header country, and installs the two-segment control. Both the control and a catalogue
 * search go through switchDataType(), which swaps the store and the title. A factory and scene
 * registration make the list openable from the storyboard.
 */
#include "tablet/master/ipad_eq_master_view_controller.hpp"

#include "app/main_storyboard.hpp"
#include "lists/bar_segment_style.hpp"
#include "lists/first_run_country.hpp"
#include "lists/list_defaults.hpp"
#include "lists/world_list_filter.hpp"
#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "search/catalog_search_menu.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Defaults key for the long country name used in the section headers.
constexpr const char* kCountryLongKey = "Settings.map.worldlistcountry_long";

/// A segment of the data-type control: its picture, or its name where the picture is missing.
void addSegment(ui::SegmentedControl& control, const char* imageName, const std::string& label) {
    // Appends at the end: on a control with one segment, the new segment goes in at index 1.
    const std::size_t index = control.numberOfSegments();
    if (auto image = graphics::Image::named(imageName)) {
        control.insertSegment(*image, index);
    } else {
        control.insertSegment(label, index);
    }
    // The label is set in both branches, so a picture segment is still named for accessibility.
    control.setAccessibilityLabel(label, index);
}

}  // namespace

// Filtering ---------------------------------------------------------------------------------

void iPadEQMasterViewController::filterEvents() {
    // The phone list's rules, with the magnitude segment of the detail map; "|current" keeps
    // the events within the stored distance of the device.
    const auto filter =
        WorldListFilter::fromDefaults(*listDefaults(), position.location(), kMagnitudeKey);
    applyWorldFilter(filter);
}

// Data type ---------------------------------------------------------------------------------

std::vector<std::shared_ptr<ui::BarButtonItem>>
iPadEQMasterViewController::setupSegmentedControl() {
    auto control = std::make_shared<ui::SegmentedControl>();
    addSegment(*control, "77-ekg", core::localized("earthquakes"));
    addSegment(*control, "seawaves", core::localized("tsunamis"));
    // Kept so that prepareForCatalogSearch() can later reset it to earthquakes.
    dataSourceSegmentedControl = control;
    styleBarSegmentedControl(*control);
    // Starts on earthquakes, matching the store set in awakeFromNib().
    control->setSelectedSegmentIndex(0);
    const std::string hint = core::localized("choose between earthquakes and tsunamis");
    // The hint goes on each subview of the control, not on the control itself.
    for (const auto& part : control->subviews()) {
        part->setAccessibilityHint(hint);
    }
    control->setFrame(graphics::Rect(0, 0, 86, 30));
    // The list holds the control and the control holds this action, so a strong capture would
    // create a cycle.
    std::weak_ptr<iPadEQMasterViewController> weak =
        std::static_pointer_cast<iPadEQMasterViewController>(masterSelf());
    control->addAction(
        [weak](ui::Control& sender) {
            auto list = weak.lock();
            // Nothing happens if the list is gone or the sender is not a segmented control.
            auto* segments = dynamic_cast<ui::SegmentedControl*>(&sender);
            if (list && segments) {
                list->changeDataTypeAction(*segments);
            }
        },
        ui::controlEventValueChanged);
    return {std::make_shared<ui::BarButtonItem>(control)};
}

void iPadEQMasterViewController::changeDataTypeAction(ui::SegmentedControl& sender) {
    switchDataType(sender.selectedSegmentIndex());
}

void iPadEQMasterViewController::switchDataType(int index) {
    // Any marker selection is closed before the data behind it changes.
    if (auto detail = detailMap()) {
        detail->deselectCurrentAnnotation();
    }
    // Any nonzero index means tsunamis; earthquakes use an empty title.
    if (index != 0) {
        setEqs(bulletinStore());
        setTitle(core::localized("Tsunami (NOAA only)"));
    } else {
        setEqs(earthquakeStore());
        setTitle(std::string());
    }
}

std::shared_ptr<RiridodoriSingleton> iPadEQMasterViewController::earthquakeStore() const {
    return RiridodoriSingleton::worldStore();
}

std::shared_ptr<RiridodoriSingleton> iPadEQMasterViewController::bulletinStore() const {
    return RiridodoriSingleton::tsunamiStore();
}

void iPadEQMasterViewController::prepareForCatalogSearch() {
    std::weak_ptr<iPadEQMasterViewController> weak =
        std::static_pointer_cast<iPadEQMasterViewController>(masterSelf());
    // Only the control waits for the next main-queue turn; the store switches at once below. A
    // list released in the meantime is skipped.
    core::MainQueue::shared().async([weak] {
        auto list = weak.lock();
        if (list && list->dataSourceSegmentedControl) {
            list->dataSourceSegmentedControl->setSelectedSegmentIndex(0);
        }
    });
    switchDataType(0);
}

// View controller ---------------------------------------------------------------------------

void iPadEQMasterViewController::awakeFromNib() {
    iPadBaseMasterVC::awakeFromNib();
    // Set before the view loads, so a search chosen before the list is first shown acts on
    // earthquakes.
    setEqs(earthquakeStore());
    setPreferredContentSize({320, 600});
    std::weak_ptr<iPadEQMasterViewController> weak =
        std::static_pointer_cast<iPadEQMasterViewController>(masterSelf());
    // The token is kept for the list's lifetime, and the weak capture stops the notification
    // keeping the list alive.
    filterObservers_.push_back(
        nc.addObserver(FILTER_DID_CHANGE_NOTIFICATION, [weak](const core::Notification& note) {
            if (auto list = weak.lock()) {
                list->magnitudeFilterValueChanged(note);
            }
        }));
}

void iPadEQMasterViewController::viewDidLoad() {
    iPadBaseMasterVC::viewDidLoad();
    storeFirstRunCountryFilter();
    if (auto split = splitViewController()) {
        // Turns off the swipe gesture that would reveal the master.
        split->setPresentsWithGesture(false);
    }
    // Found here unless a search chosen before the list was first shown found it already.
    detailMap();
    // Read once per view load, so a later change to the default shows only after a reload.
    sectionHeaderCountryString = listDefaults()->string(kCountryLongKey);
    navigationItem().rightBarButtonItems = setupSegmentedControl();
}

std::shared_ptr<ui::ViewController> makeMasterNavigationController() {
    auto list = GenericEventListController::create<iPadEQMasterViewController>();
    return ui::NavigationController::create(list);
}

void registerMasterScenes() {
    catalogsearch::registerScenes();
    // Each time the scene is requested, a new navigation controller and list are built.
    ui::provideScene(scenes::tabletMaster, [] { return makeMasterNavigationController(); });
}

}  // namespace riri
