#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/intents/intent.hpp"

namespace platform::intents {

/// The intents that the application donated (the shortcuts the system then offers for voice),
/// newest first, in "<data>/Intents/donations.json". Each is {"class", "parameters",
/// "suggestedInvocationPhrase"}: the form a host runs an intent from. The file is replaced
/// atomically; the newest kMaximum donations are kept, and donating an intent equal to a kept
/// one moves it to the front.
class InteractionDonations {
  public:
    static constexpr std::size_t kMaximum = 50;
    /// Fifty donations take a few kilobytes; a larger file is not ours.
    static constexpr std::size_t kLargestFile = 1024 * 1024;

    /// False when the file cannot be written.
    static bool donate(const Intent& intent);
    static std::vector<nlohmann::json> donatedIntents();
    /// The `index`-th newest donation (0 the newest); none past the end.
    static std::optional<nlohmann::json> donatedIntent(std::size_t index);
    static bool deleteAll();
};

}  // namespace platform::intents
