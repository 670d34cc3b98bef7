#include "lists/detail/event_detail_controller.hpp"

namespace riri {

void EventDetailController::storico(const std::any&) {}

}  // namespace riri
