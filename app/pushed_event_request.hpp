#pragma once

#include <optional>
#include <string>

#include "backend/riridodori_service.hpp"

namespace riri {

/// Asks the backend for the event a push or a link names ("event/<id>"), through a service
/// of its own on the API root with `options`; the reply reaches `completion` on the main
/// queue. The id comes from outside: one that is no event id is logged under `logCategory`,
/// the pending push event is cleared, nothing is asked and false is returned.
bool requestPushedEvent(const std::string& eventID, WebServiceOptions options,
                        const char* logCategory, BackendCompletion completion);

}  // namespace riri
