#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/core/property_list.hpp"

namespace platform::watch {

enum class ActivationState { notActivated, inactive, activated };

/// The watch-connectivity error domain; its codes are the platform's.
inline constexpr const char* kWatchErrorDomain = "WCErrorDomain";
inline constexpr long kWatchErrorDeviceNotPaired = 7005;

class WatchSession;

class WatchSessionDelegate {
  public:
    virtual ~WatchSessionDelegate() = default;
    virtual void activationDidComplete(WatchSession& session, ActivationState state,
                                       const std::optional<core::Error>& error) = 0;
    virtual void sessionDidBecomeInactive(WatchSession& session) = 0;
    virtual void sessionDidDeactivate(WatchSession& session) = 0;
    virtual void didReceiveApplicationContext(WatchSession& session,
                                              const core::PlistDictionary& context) = 0;
};

/// The link to a companion watch. No watch exists here: the session is supported, activates,
/// and reports no paired watch unless a test pairs one; an application context sent to an
/// unpaired session fails with "device not paired".
class WatchSession {
  public:
    static bool isSupported() { return true; }
    static WatchSession& defaultSession();

    void setDelegate(std::weak_ptr<WatchSessionDelegate> delegate);
    std::shared_ptr<WatchSessionDelegate> delegate() const;
    /// Activates; the delegate hears of it on a later main-queue turn.
    void activate();
    ActivationState activationState() const;
    bool isPaired() const;
    bool isWatchAppInstalled() const;
    /// Stores the context for the watch; fails when no watch is paired.
    std::optional<core::Error> updateApplicationContext(const core::PlistDictionary& context);
    /// Every context accepted so far (tests).
    std::vector<core::PlistDictionary> sentContexts() const;

    // Tests.
    void setPaired(bool paired, bool watchAppInstalled);
    void resetForTesting();

  private:
    mutable std::mutex mutex_;
    std::weak_ptr<WatchSessionDelegate> delegate_;
    ActivationState state_ = ActivationState::notActivated;
    bool paired_ = false;
    bool appInstalled_ = false;
    std::vector<core::PlistDictionary> sent_;
};

}  // namespace platform::watch
