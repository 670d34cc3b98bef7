#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/intents/intent.hpp"

namespace platform::intents {

/// What the system keeps of a donated interaction: the intent's class, its parameters and
/// its suggested phrase (no response is donated here).
struct DonatedInteraction {
    std::string intentClassName;
    IntentParameters parameters;
    std::optional<std::string> suggestedInvocationPhrase;
};

/// An intent the user just went through, offered to the system so it can suggest it as a
/// shortcut. Donations are recorded in the process (`DonatedInteractions`), where the
/// system's suggestions would read them.
class Interaction {
  public:
    explicit Interaction(const Intent& intent);
    /// Records the donation; the completion, when given, runs at once without an error.
    void donate(const std::function<void(std::optional<core::Error>)>& completion = {}) const;

  private:
    DonatedInteraction donation_;
};

/// The record of every donation of the process, in order.
class DonatedInteractions {
  public:
    static DonatedInteractions& shared();
    void add(DonatedInteraction donation);
    std::vector<DonatedInteraction> all() const;
    void reset();

  private:
    mutable std::mutex mutex_;
    std::vector<DonatedInteraction> donations_;
};

}  // namespace platform::intents
