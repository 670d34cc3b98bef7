#pragma once

#include <optional>
#include <string>

#include "platform/core/keyed_archive.hpp"
#include "platform/intents/intent_parameters.hpp"

namespace platform::intents {

/// A request that Siri, a shortcut or a widget configuration hands to the application: a
/// class name and its parameters, which the framework keeps and archives.
class Intent {
  public:
    virtual ~Intent() = default;

    const std::string& className() const { return className_; }
    const IntentParameters& parameters() const { return parameters_; }
    IntentParameters& parameters() { return parameters_; }
    /// The phrase suggested when the intent is offered as a shortcut.
    const std::optional<std::string>& suggestedInvocationPhrase() const { return phrase_; }
    void setSuggestedInvocationPhrase(std::optional<std::string> phrase) {
        phrase_ = std::move(phrase);
    }

    core::PlistData archivedData() const;
    /// Takes the parameters of an archive of this class; false (nothing changed) otherwise.
    bool restore(const core::PlistData& bytes);

  protected:
    explicit Intent(std::string className) : className_(std::move(className)) {}
    Intent(const Intent&) = default;
    Intent& operator=(const Intent&) = default;

  private:
    std::string className_;
    IntentParameters parameters_;
    std::optional<std::string> phrase_;
};

}  // namespace platform::intents
