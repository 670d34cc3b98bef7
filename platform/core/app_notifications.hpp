#pragma once

namespace platform::core {

// Notifications that the application object posts on the default notification centre when its
// state changes. The object of each is the application (or nothing in tests).

/// The process is about to end: last chance to save.
inline constexpr const char* kApplicationWillTerminateNotification =
    "ApplicationWillTerminateNotification";
/// The application has gone to the background (it may be ended without a further notice).
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackgroundNotification";
/// The application is about to come back to the foreground.
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";
/// The application has become active (launch, or return from the background).
inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "ApplicationDidBecomeActiveNotification";
/// The application is about to stop being active (an alert, a call, the switcher).
inline constexpr const char* kApplicationWillResignActiveNotification =
    "ApplicationWillResignActiveNotification";

}  // namespace platform::core
