#include "lists/detail/event_detail_controller.hpp"

namespace riri {

void EventDetailController::share(const std::any&) {}

}  // namespace riri
