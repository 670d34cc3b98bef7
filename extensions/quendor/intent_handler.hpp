#pragma once

#include <memory>

#include "backend/web_service.hpp"
#include "platform/intents/intents_extension.hpp"

namespace riri::quendor {

/// Quendor's principal object: a new handler for each intent it declares. Any other intent
/// is a configuration error of the extension and ends it.
class IntentHandler : public platform::intents::IntentsExtension {
  public:
    /// The handlers' backend client uses `serviceOptions` (Quendor's own by default).
    explicit IntentHandler(std::optional<WebServiceOptions> serviceOptions = std::nullopt);

    std::shared_ptr<platform::intents::IntentHandling> handlerForIntent(
        const platform::intents::Intent& intent) override;

  private:
    std::optional<WebServiceOptions> serviceOptions_;
};

}  // namespace riri::quendor
