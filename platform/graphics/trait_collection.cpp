/*
 * Resolves the traits that colours fall back on: a process-wide override guarded by a mutex, else
 * the light portrait traits of the platform settings' idiom. setCurrent(std::nullopt) clears the
 * override, so current() falls back again.
 */
#include "platform/graphics/trait_collection.hpp"

#include <mutex>

namespace platform::graphics {
namespace {

// Function-local statics are built on first use, so no ordering between static initialisers
// matters.
std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<TraitCollection>& currentOverride() {
    static std::optional<TraitCollection> traits;
    return traits;
}

}  // namespace

TraitCollection TraitCollection::forIdiom(core::DeviceIdiom idiom, UserInterfaceStyle style) {
    TraitCollection traits;
    traits.idiom = idiom;
    traits.userInterfaceStyle = style;
    // Every idiom other than tablet gets the phone values.
    if (idiom == core::DeviceIdiom::tablet) {
        traits.horizontalSizeClass = SizeClass::regular;
        traits.verticalSizeClass = SizeClass::regular;
        traits.displayScale = 2.0;
    } else {
        traits.horizontalSizeClass = SizeClass::compact;
        traits.verticalSizeClass = SizeClass::regular;
        traits.displayScale = 3.0;
    }
    return traits;
}

TraitCollection TraitCollection::current() {
    {
        std::lock_guard lock(currentMutex());
        if (currentOverride()) {
            return *currentOverride();
        }
    }
    return forIdiom(core::PlatformSettings::current().idiom);
}

void TraitCollection::setCurrent(std::optional<TraitCollection> traits) {
    std::lock_guard lock(currentMutex());
    currentOverride() = traits;
}

}  // namespace platform::graphics
