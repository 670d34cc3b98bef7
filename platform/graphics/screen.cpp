/*
 * Reports the device screen. An override set through overrideMain, kept in a static behind a
 * mutex, wins; otherwise the platform settings' idiom picks the tablet or phone bounds and scale.
 */
#include "platform/graphics/screen.hpp"

#include <mutex>

#include "platform/core/platform_settings.hpp"

namespace platform::graphics {
namespace {

std::mutex& screenMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<Screen>& screenOverride() {
    static std::optional<Screen> screen;
    return screen;
}

}  // namespace

Screen Screen::main() {
    {
        std::lock_guard lock(screenMutex());
        if (screenOverride()) {
            return *screenOverride();
        }
    }
    // The idiom is read on every call, so a changed setting applies to the next call.
    if (core::PlatformSettings::current().idiom == core::DeviceIdiom::tablet) {
        return {Rect(0, 0, 820, 1180), 2.0};
    }
    return {Rect(0, 0, 390, 844), 3.0};
}

void Screen::overrideMain(std::optional<Screen> screen) {
    std::lock_guard lock(screenMutex());
    screenOverride() = screen;
}

}  // namespace platform::graphics
