#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/segmented_control.hpp"
#include "tablet/master/ipad_base_master_vc.hpp"

namespace riri {

/// The master list of the tablet's split view: the world store's latest earthquakes, filtered
/// by the detail map's magnitude segment and the list's country filter, or the tsunami store's
/// bulletins, switched by a two-segment control in the navigation bar.
class iPadEQMasterViewController : public iPadBaseMasterVC {
  public:
    /// The magnitude segment shared with the detail map.
    static constexpr const char* kMagnitudeKey = "Settings.map.filter";

    std::string className() const override { return "iPadEQMasterViewController"; }

    /// Earthquakes (segment 0) or tsunamis (segment 1).
    std::shared_ptr<platform::ui::SegmentedControl> dataSourceSegmentedControl;

    void filterEvents() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> setupSegmentedControl() override;
    /// A catalogue search shows earthquakes: the store switches at once, the control on the
    /// next turn.
    void prepareForCatalogSearch() override;

    void changeDataTypeAction(platform::ui::SegmentedControl& sender);
    /// 0: the world store's earthquakes; any other index: the tsunami store's bulletins.
    void switchDataType(int index);

    void awakeFromNib() override;
    void viewDidLoad() override;

  protected:
    /// The stores of the two segments: the shared world and tsunami stores.
    virtual std::shared_ptr<RiridodoriSingleton> earthquakeStore() const;
    virtual std::shared_ptr<RiridodoriSingleton> bulletinStore() const;

  private:
    std::vector<platform::core::ObservationToken> filterObservers_;
};

/// The split view's first child: a navigation controller topped by the master list.
std::shared_ptr<platform::ui::ViewController> makeMasterNavigationController();

/// Makes the master list known to the main storyboard ("MasterNC"), with the catalogue
/// pickers it opens. Calling again changes nothing.
void registerMasterScenes();

}  // namespace riri
