/*
 * Both overridable operations in this file have empty bodies, so calling either does nothing.
 */
#include "lists/detail/event_detail_controller.hpp"

namespace riri {

void EventDetailController::toggleFeltMap(const std::shared_ptr<platform::ui::View>&) {}

void EventDetailController::openExternalLink(const std::string&) {}

}  // namespace riri
