#pragma once

#include <string_view>

namespace riri {

/// Share extensions of other applications that the share sheets leave out.
inline constexpr std::string_view messengerShareActivity = "com.facebook.Messenger.ShareExtension";
inline constexpr std::string_view linkedInShareActivity = "com.linkedin.LinkedIn.ShareExtension";

}  // namespace riri
