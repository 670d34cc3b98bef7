#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/keyed_archive.hpp"
#include "platform/intents/intent_object.hpp"

namespace platform::intents {

/// The named parameters of an intent or a response, kept and archived by the framework:
/// texts and intent objects. An absent parameter is simply not there.
class IntentParameters {
  public:
    using Value = std::variant<std::string, IntentObject>;

    void setText(const std::string& name, std::optional<std::string> value);
    std::optional<std::string> text(const std::string& name) const;
    void setObject(const std::string& name, std::optional<IntentObject> value);
    /// The object under `name` when it is of `expectedClass`.
    std::optional<IntentObject> object(const std::string& name,
                                       const std::string& expectedClass) const;
    bool contains(const std::string& name) const { return values_.count(name) != 0; }
    std::size_t size() const { return values_.size(); }
    const std::map<std::string, Value>& values() const { return values_; }

    void encode(core::KeyedArchiver& archive) const;
    /// The parameters of an archive written by encode(); what cannot be read is left out.
    static IntentParameters decode(const core::KeyedUnarchiver& archive);

    friend bool operator==(const IntentParameters&, const IntentParameters&) = default;

  private:
    std::map<std::string, Value> values_;
};

}  // namespace platform::intents
