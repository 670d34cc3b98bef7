#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace riri {

/// What a push notification or a link left for the screens to do once they can: the event
/// to open (`pendingAPNSEvent`, cleared by the screen that shows it or fails to fetch it)
/// and the web address to open in the in-app browser (`pendingAPNSExternalUrlAction`).
/// The application delegate fills them; one instance for the process. Any thread.
class PendingActions {
  public:
    static PendingActions& shared();

    std::optional<std::string> pendingAPNSEvent() const;
    void setPendingAPNSEvent(std::optional<std::string> eventID);
    std::optional<std::string> pendingAPNSExternalUrlAction() const;
    void setPendingAPNSExternalUrlAction(std::optional<std::string> url);
    /// Reads and clears the pending web address in one step.
    std::optional<std::string> takePendingAPNSExternalUrlAction();

    void resetForTesting();

  private:
    mutable std::mutex mutex_;
    std::optional<std::string> pendingAPNSEvent_;
    std::optional<std::string> pendingAPNSExternalUrlAction_;
};

}  // namespace riri
