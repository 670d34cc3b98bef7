#pragma once

#include <optional>

#include "platform/core/platform_settings.hpp"
#include "platform/graphics/user_interface_style.hpp"

namespace platform::graphics {

enum class SizeClass { unspecified, compact, regular };

/// The environment a controller or view is shown in: device idiom, size classes,
/// light or dark appearance and display scale.
struct TraitCollection {
    core::DeviceIdiom idiom = core::DeviceIdiom::phone;
    SizeClass horizontalSizeClass = SizeClass::compact;
    SizeClass verticalSizeClass = SizeClass::regular;
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::light;
    double displayScale = 3.0;

    /// Portrait size classes and scale of a device of the idiom (phone: compact width,
    /// scale 3; tablet: regular width, scale 2).
    static TraitCollection forIdiom(core::DeviceIdiom idiom,
                                    UserInterfaceStyle style = UserInterfaceStyle::light);

    /// The traits that colours resolve against when no view is at hand. Unless set, the
    /// light traits of the platform settings' idiom.
    static TraitCollection current();
    static void setCurrent(std::optional<TraitCollection> traits);

    bool hasDifferentColorAppearance(const TraitCollection& other) const {
        return userInterfaceStyle != other.userInterfaceStyle;
    }

    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

}  // namespace platform::graphics
