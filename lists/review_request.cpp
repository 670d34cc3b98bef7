/*
 * Decides on each call whether to schedule the store review prompt, from a remote flag and the
 * stored run count.
 */
#include "lists/review_request.hpp"

#include "app/app_singleton.hpp"
#include "app/supports_alerts.hpp"
#include "platform/components/remote_config.hpp"
#include "platform/core/main_queue.hpp"

namespace riri {

namespace {

constexpr std::int64_t kFirstPromptRun = 21;

}  // namespace

void requestReviewIfDue() {
    if (!platform::components::RemoteConfig::shared().boolValue(kReviewPromptConfigKey)) {
        return;
    }
    const auto runs = AppSingleton::shared().customKeychainWrapperInstance.integer("totalRunCount");
    // A missing count never prompts; runs 21 and 23 are skipped, while 22, 24 and every later even
    // run schedule it.
    if (!runs || *runs < kFirstPromptRun || *runs % 2 != 0) {
        return;
    }
    // The prompt outlives whoever asked: nothing holds the call.
    (void)platform::core::MainQueue::shared().asyncAfter(kReviewPromptDelay,
                                                         [] { requestAppReview(); });
}

}  // namespace riri
