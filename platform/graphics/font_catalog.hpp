#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/font_weight.hpp"

namespace platform::graphics {

/// Where a named face comes from: an installed family, a weight and a style.
struct FontFace {
    std::string family;
    FontWeight weight = FontWeight::regular;
    bool italic = false;
    bool condensed = false;
};

/// The map of face names onto installed families, read from "fonts.json" of the resources
/// folder: {"system": {"family": ...}, "monospaced": {"family": ...}, "faces": {name ->
/// {"family", "weight", "italic", "condensed"}}, "fallback": [family...]}. Without the file,
/// faces are unknown and the system font falls back to "Liberation Sans". The fallback
/// families draw the characters a face lacks (symbols, CJK, Hangul), tried in order.
class FontCatalog {
  public:
    static FontCatalog& shared();

    std::optional<FontFace> face(std::string_view name);
    std::string systemFamily();
    std::string monospacedFamily();
    /// The fallback families joined by commas, as a font description's family list takes
    /// them; empty without any.
    std::string fallbackFamilies();

    bool reload(const std::filesystem::path& file = {});

  private:
    void loadIfNeeded();
    bool loadLocked(const std::filesystem::path& file);

    std::mutex mutex_;
    bool loaded_ = false;
    std::string system_ = "Liberation Sans";
    std::string monospaced_ = "Liberation Mono";
    std::string fallback_;
    std::map<std::string, FontFace, std::less<>> faces_;
};

}  // namespace platform::graphics
