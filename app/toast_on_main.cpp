/*
 * Queues showToastMessage on the main queue, moving the message into the block, so any thread may
 * call it.
 */
#include "app/toast_on_main.hpp"

#include "app/supports_alerts.hpp"
#include "platform/core/main_queue.hpp"

namespace riri {

void showToastMessageOnMain(std::string message) {
    platform::core::MainQueue::shared().async(
        [message = std::move(message)] { showToastMessage(message); });
}

}  // namespace riri
