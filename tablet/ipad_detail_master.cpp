// The detail's side of the master list: the search popover it hands the choice to and the
// quick actions it shows.
#include <algorithm>

#include "app/app_delegate.hpp"
#include "app/app_singleton.hpp"
#include "lists/generic_event_list_controller.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/scene.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tablet/search/ipad_search_popover.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

void iPadDetailViewController::installSearchButton() {
    if (!searchFilterBtn) {
        return;
    }
    searchFilterBtn->setAccessibilityLabel(core::localized("search"));
    searchFilterBtn->setAccessibilityHint(core::localized("search the earthquake catalog"));
    // As on the phone's map: the bar draws its items itself, the button stands at its right end.
    const auto bar = toolBar->bounds();
    const double side = std::max(searchFilterBtn->frame().width(), 25.0);
    searchFilterBtn->setFrame(
        {bar.width() - side - 36, (bar.height() - side) / 2, side + 28, side});
    searchFilterBtn->setAutoresizingMask(ui::flexibleLeftMargin);
    toolBar->addSubview(searchFilterBtn);
}

void iPadDetailViewController::searchEvents(const std::any&) {
    // The button anchors the popover.
    performSegue(kSearchSegue, std::shared_ptr<ui::View>(searchFilterBtn));
}

void iPadDetailViewController::prepare(ui::StoryboardSegue& segue, const std::any&) {
    auto popover = ui::destinationOf(segue, kSearchSegue);
    if (!popover) {
        return;
    }
    if (auto master = std::dynamic_pointer_cast<SearchPopoverDelegate>(masterList())) {
        popover->delegate = master;
    }
}

void iPadDetailViewController::applyPendingQuickAction() {
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->pendingQuickAction) {
        return;
    }
    auto master = masterList();
    if (!master) {
        return;
    }
    std::optional<std::string> country;
    if (*delegate->pendingQuickAction == AppDelegate::QuickActionId::OpenCountryTimeline) {
        country = AppSingleton::shared().currentCountryCode();
    }
    // Every action is taken once: the map is always in view, so the others only take up the
    // list's stored filter again.
    delegate->pendingQuickAction.reset();
    master->showQuickActionTimeline(country);
}

}  // namespace riri
