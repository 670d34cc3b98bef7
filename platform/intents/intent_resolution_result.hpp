#pragma once

#include <string_view>
#include <vector>

#include "platform/intents/intent_object.hpp"

namespace platform::intents {

enum class ResolutionKind {
    success,
    disambiguation,
    confirmationRequired,
    needsValue,
    notRequired,
    unsupported
};

std::string_view resolutionKindName(ResolutionKind kind);

/// How the application resolved one intent parameter.
class IntentResolutionResult {
  public:
    ResolutionKind kind() const { return kind_; }

    static IntentResolutionResult needsValue() {
        return IntentResolutionResult(ResolutionKind::needsValue);
    }
    static IntentResolutionResult notRequired() {
        return IntentResolutionResult(ResolutionKind::notRequired);
    }
    static IntentResolutionResult unsupported() {
        return IntentResolutionResult(ResolutionKind::unsupported);
    }

  protected:
    explicit IntentResolutionResult(ResolutionKind kind) : kind_(kind) {}

  private:
    ResolutionKind kind_;
};

/// The resolution of a parameter holding intent objects: the resolved, proposed or
/// candidate objects. Typed subclasses offer the makers for their own object class.
class ObjectResolutionResult : public IntentResolutionResult {
  public:
    const std::vector<IntentObject>& objects() const { return objects_; }

  protected:
    ObjectResolutionResult(ResolutionKind kind, std::vector<IntentObject> objects)
        : IntentResolutionResult(kind), objects_(std::move(objects)) {}

  private:
    std::vector<IntentObject> objects_;
};

}  // namespace platform::intents
