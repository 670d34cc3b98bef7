#pragma once

namespace riri {

/// The defaults suite (and container) that the application shares with its extensions.
inline constexpr const char* appGroupSuiteName = "group.org.orvandi.Riridodori";

}  // namespace riri
