#pragma once

#include <optional>
#include <string>

#include "platform/graphics/image.hpp"

namespace riri {

/// The picture of an overlay point or button: the named artwork of the resources, else a
/// small drawn stand-in (a brown triangle for volcanoes, a yellow disc for nuclear plants, a
/// blue bar for dams, a grey dot otherwise), so the layers show without the artwork.
platform::graphics::Image overlayPointIcon(const std::string& imageName);

}  // namespace riri
