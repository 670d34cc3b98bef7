/*
 * Registers factories for the scenes of the event detail. For both the phone and the tablet
 * storyboard it registers the page controller and its two embedded pages. It also registers the
 * felt-map information popover and the detail screen itself.
 */
#include "lists/detail/event_detail_registration.hpp"

#include "lists/detail/detail_page_view_controller.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/quake_detail_view_controller.hpp"
#include "lists/detail/quake_detail_view_controller2.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {

// Registers a page only when the storyboard has no scene under that identifier yet, so an existing
// registration is kept and a repeated call changes nothing.
template <class Page>
void providePage(const char* storyboard, const char* identifier) {
    if (!ui::Storyboard::hasScene(storyboard, identifier)) {
        ui::Storyboard::registerScene(storyboard, identifier,
                                      [] { return std::make_shared<Page>(); });
    }
}

}  // namespace

void registerEventDetailScreens() {
    for (const auto scene :
         {DetailPageViewController::kPhoneScene, DetailPageViewController::kTabletScene}) {
        ui::provideScene(scene, [] { return std::make_shared<DetailPageViewController>(); });
        // The pages are found by the name the pager builds ("detailPage" + "First"...).
        providePage<QuakeDetailViewController>(scene.storyboard, "detailPageFirst");
        providePage<QuakeDetailViewController2>(scene.storyboard, "detailPageSecond");
    }
    ui::provideScene(LaunchMapInfoController::kScene,
                     [] { return std::make_shared<LaunchMapInfoController>(); });
    // Unlike the other scenes, the detail screen is built through create() rather than
    // make_shared.
    ui::provideScene(scenes::eventDetail, [] { return EventDetailController::create(); });
}

}  // namespace riri
