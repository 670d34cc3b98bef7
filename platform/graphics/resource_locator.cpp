/*
 * Finds the resources and flags folders. A path given to a setter is kept in a function-local
 * static behind one shared mutex, and it wins while it is non-empty. Otherwise resources come from
 * the main bundle's resource path, and flags come from an environment variable, then from a fixed
 * system folder. resource() joins a relative name onto the resources folder after rejecting
 * absolute paths and any ".." part.
 */
#include "platform/graphics/resource_locator.hpp"

#include "platform/core/bundle.hpp"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace platform::graphics {
namespace {

std::mutex& locatorMutex() {
    static std::mutex mutex;
    return mutex;
}
std::filesystem::path& resourcesOverride() {
    static std::filesystem::path path;
    return path;
}
std::filesystem::path& flagsOverride() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path ResourceLocator::resourcesDirectory() {
    {
        // The lock covers only reading the override, and a copy is returned; the bundle lookup
        // runs unlocked.
        std::lock_guard lock(locatorMutex());
        if (!resourcesOverride().empty()) {
            return resourcesOverride();
        }
    }
    return std::filesystem::path(core::Bundle::main().resourcePath());
}

void ResourceLocator::setResourcesDirectory(std::filesystem::path directory) {
    std::lock_guard lock(locatorMutex());
    resourcesOverride() = std::move(directory);
}

std::filesystem::path ResourceLocator::flagsDirectory() {
    {
        std::lock_guard lock(locatorMutex());
        if (!flagsOverride().empty()) {
            return flagsOverride();
        }
    }
    // An empty value counts as unset.
    if (auto env = fromEnvironment("RIRIDODORI_FLAGS_DIR"); !env.empty()) {
        return env;
    }
    return "/usr/share/flags/countries/16x11";
}

void ResourceLocator::setFlagsDirectory(std::filesystem::path directory) {
    std::lock_guard lock(locatorMutex());
    flagsOverride() = std::move(directory);
}

std::optional<std::filesystem::path> ResourceLocator::resource(std::string_view relative) {
    const std::filesystem::path rel{std::string(relative)};
    // Names come from code, but never let one climb out of the resources folder.
    for (const auto& part : rel) {
        // Any ".." part is refused, even one like "a/../b" that would stay inside.
        if (part == "..") {
            return std::nullopt;
        }
    }
    // An absolute path would replace the base in operator/, so it is refused too.
    if (rel.is_absolute()) {
        return std::nullopt;
    }
    auto path = resourcesDirectory() / rel;
    std::error_code error;
    // The error_code form gives false rather than throwing when the path is missing or unreadable;
    // directories are refused as well.
    if (std::filesystem::is_regular_file(path, error)) {
        return path;
    }
    return std::nullopt;
}

}  // namespace platform::graphics
