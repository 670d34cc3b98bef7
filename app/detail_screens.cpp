/*
 * Opens the event detail scene and hands the opener's request to its screen before returning that
 * screen as a view controller; a request without an event opens nothing and returns null.
 */
#include "app/detail_screens.hpp"

namespace riri {

namespace ui = platform::ui;

std::shared_ptr<ui::ViewController> openEventDetail(const EventDetailRequest& request) {
    if (!request.event) {
        return nullptr;
    }
    auto screen = ui::openScene(scenes::eventDetail);
    auto controller = std::dynamic_pointer_cast<ui::ViewController>(screen);
    if (!controller) {
        ui::sceneMissing(scenes::eventDetail.storyboard, scenes::eventDetail.identifier);
    }
    screen->receive(request);
    return controller;
}

}  // namespace riri
