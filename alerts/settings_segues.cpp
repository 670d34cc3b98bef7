/*
 * Registers storyboard segues that several settings screens share, keyed by the class name of the
 * screen they start from.
 */
#include "alerts/settings_segues.hpp"

#include "alerts/advanced_settings_vc.hpp"
#include "alerts/apns_city_search_vc.hpp"
#include "alerts/apns_territory_search_vc.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace ui = platform::ui;

void registerZoneSegue(const std::string& sourceClass) {
    // The picker is created in code and given awakeFromNib before the segue shows it.
    ui::Storyboard::registerSegue(sourceClass, kZoneSegue.identifier, ui::SegueKind::show, [] {
        auto picker = std::make_shared<ApnsCitySearchVC>();
        picker->awakeFromNib();
        return picker;
    });
    // The picker's own region-selector segue is registered on the picker class, not on the source
    // class, and it is registered again with each call.
    ui::Storyboard::registerSegue<ApnsCitySearchVC>(
        ApnsCitySearchVC::kRegionSelectorSegue.identifier, ui::SegueKind::show,
        [] { return std::make_shared<ApnsTerritorySearchVC>(); });
}

void registerAdvancedSegue(const std::string& sourceClass) {
    ui::Storyboard::registerSegue(sourceClass, kAdvancedSegue.identifier, ui::SegueKind::show,
                                  []() -> std::shared_ptr<ui::ViewController> {
                                      // The advanced screen comes from its scene rather than being
                                      // constructed here.
                                      return ui::openScene(AdvancedSettingsVC::kScene);
                                  });
}

}  // namespace riri
