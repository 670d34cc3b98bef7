#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.hpp"

namespace platform::graphics {

/// The application's named colours, read from "colors.json" of the resources folder:
/// an object of name -> {"light": "#RRGGBBAA", "dark": "#RRGGBBAA"} ("dark" may be left
/// out for a colour that does not change). Loaded on first use.
class ColorCatalog {
  public:
    static ColorCatalog& shared();

    std::optional<Color> color(std::string_view name);
    std::vector<std::string> names();

    /// Reads the catalogue again from `file`, or from the resources folder when empty.
    /// Returns false (and keeps an empty catalogue) when the file is missing or malformed.
    bool reload(const std::filesystem::path& file = {});

  private:
    void loadIfNeeded();
    bool loadLocked(const std::filesystem::path& file);

    std::mutex mutex_;
    bool loaded_ = false;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace platform::graphics
