#pragma once

#include <memory>
#include <optional>

#include "platform/core/user_defaults.hpp"
#include "platform/watch/watch_session.hpp"

namespace riri {

/// The link to the companion watch: sends it an application context of a few shared settings
/// (device id, last place and country, units), again with a forced change when the watch asks,
/// and records whether a paired watch has the watch application.
class WatchSessionDelegator : public platform::watch::WatchSessionDelegate {
  public:
    WatchSessionDelegator();

    const std::shared_ptr<platform::core::UserDefaults> sharedDefaults;

    /// The context sent to the watch ("force_send" with a fresh UUID when forced).
    platform::core::PlistDictionary context(bool force) const;
    virtual void sendContext(bool force);

    void activationDidComplete(platform::watch::WatchSession& session,
                               platform::watch::ActivationState state,
                               const std::optional<platform::core::Error>& error) override;
    void sessionDidBecomeInactive(platform::watch::WatchSession& session) override;
    void sessionDidDeactivate(platform::watch::WatchSession& session) override;
    void didReceiveApplicationContext(platform::watch::WatchSession& session,
                                      const platform::core::PlistDictionary& context) override;
};

}  // namespace riri
