#pragma once

namespace riri {

/// Remote-configuration flag that switches the review prompt on.
inline constexpr const char* kReviewPromptConfigKey = "review_prompt_enabled";
/// Seconds between the decision and the prompt.
inline constexpr double kReviewPromptDelay = 19.0;

/// Asks for the store review prompt, kReviewPromptDelay seconds later on the main queue,
/// when the remote flag is on and the keychain's "totalRunCount" is at least 21 and even.
/// Otherwise nothing happens.
void requestReviewIfDue();

}  // namespace riri
