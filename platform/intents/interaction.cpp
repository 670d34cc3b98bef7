/*
 * Records a snapshot of an intent's class, parameters and phrase when the Interaction is built.
 * donate() adds that snapshot to one process-wide list guarded by a mutex. all() returns a copy of
 * the list, and reset() empties it.
 */
#include "platform/intents/interaction.hpp"

namespace platform::intents {

Interaction::Interaction(const Intent& intent)
    : donation_{intent.className(), intent.parameters(), intent.suggestedInvocationPhrase()} {}

void Interaction::donate(const std::function<void(std::optional<core::Error>)>& completion) const {
    DonatedInteractions::shared().add(donation_);
    // The completion, if one is given, is called at once with no error.
    if (completion) {
        completion(std::nullopt);
    }
}

DonatedInteractions& DonatedInteractions::shared() {
    static DonatedInteractions donations;
    return donations;
}

void DonatedInteractions::add(DonatedInteraction donation) {
    std::lock_guard lock(mutex_);
    donations_.push_back(std::move(donation));
}

std::vector<DonatedInteraction> DonatedInteractions::all() const {
    std::lock_guard lock(mutex_);
    return donations_;
}

void DonatedInteractions::reset() {
    std::lock_guard lock(mutex_);
    donations_.clear();
}

}  // namespace platform::intents
