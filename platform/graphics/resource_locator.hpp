#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform::graphics {

/// Finds the files of the interface layer: the colour catalogue, the fonts map and the
/// named images of the application's resources folder, and the country flags that the
/// system ships.
///
/// The resources folder is the one set with setResourcesDirectory(), else the main
/// bundle's (RIRIDODORI_RESOURCES, or the repository's resources/).
class ResourceLocator {
  public:
    static std::filesystem::path resourcesDirectory();
    /// Overrides the resources folder (tests, hosts); an empty path restores the search.
    static void setResourcesDirectory(std::filesystem::path directory);

    /// The folder of the country flag PNGs: RIRIDODORI_FLAGS_DIR, else the one that the
    /// famfamfam-flag-png package installs.
    static std::filesystem::path flagsDirectory();
    static void setFlagsDirectory(std::filesystem::path directory);

    /// `relative` inside the resources folder, when that file exists.
    static std::optional<std::filesystem::path> resource(std::string_view relative);
};

}  // namespace platform::graphics
