#pragma once

#include <memory>

#include "platform/intents/intent.hpp"

namespace platform::intents {

/// The base of every intent handler: the generated handling protocols derive from it, and a
/// host finds the protocol of an intent by casting.
class IntentHandling {
  public:
    virtual ~IntentHandling() = default;
};

/// The principal object of an intents extension: the system asks it for the handler of each
/// intent it receives.
class IntentsExtension {
  public:
    virtual ~IntentsExtension() = default;
    virtual std::shared_ptr<IntentHandling> handlerForIntent(const Intent& intent) = 0;
};

}  // namespace platform::intents
