#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/web_service.hpp"
#include "platform/core/bundle.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

/// The widget's own bundle ("extensions/Lumenfold" of the resources): its information (the
/// User-Agent's name), string tables, named colours ("colors.json") and images ("images/").
const platform::core::Bundle& lumenfoldBundle();

/// The localized text of a key of the widget's default table (the key when it has none).
std::string widgetLocalized(const std::string& key);

/// A named image of the widget's bundle ("<name>@3x.png", "@2x" or plain); none when missing.
std::optional<platform::graphics::Image> widgetImage(std::string_view name);

/// A named colour of the widget's bundle; none for an unknown name.
std::optional<platform::graphics::Color> widgetColor(std::string_view name);

/// The backend client's options of the widget: the extension build with this bundle.
WebServiceOptions widgetServiceOptions();

}  // namespace riri
