/*
 * Gives each resolution kind a fixed text name.
 */
#include "platform/intents/intent_resolution_result.hpp"

namespace platform::intents {

std::string_view resolutionKindName(ResolutionKind kind) {
    switch (kind) {
        case ResolutionKind::success:
            return "success";
        case ResolutionKind::disambiguation:
            return "disambiguation";
        case ResolutionKind::confirmationRequired:
            return "confirmationRequired";
        case ResolutionKind::needsValue:
            return "needsValue";
        case ResolutionKind::notRequired:
            return "notRequired";
        case ResolutionKind::unsupported:
            return "unsupported";
    }
    // A value outside the listed enumerators, reachable only through a cast, reads as
    // "unsupported".
    return "unsupported";
}

}  // namespace platform::intents
