#pragma once

#include "backend/web_service.hpp"
#include "platform/core/bundle.hpp"

namespace riri {

/// Quendor's own bundle ("extensions/Quendor" in the resources): its name and versions go
/// into the User-Agent and the request bodies.
const platform::core::Bundle& quendorBundle();

/// The backend client's options for this extension: the app-group device id, no activity
/// count, Quendor's bundle.
WebServiceOptions quendorServiceOptions();

}  // namespace riri
