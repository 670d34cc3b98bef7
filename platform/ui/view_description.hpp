#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/geometry.hpp"

namespace platform::ui {

/// The properties one view puts in the tree dump, as an ordered JSON object. Views add
/// theirs in View::describe(); the dump adds the subviews.
class ViewDescription {
  public:
    ViewDescription();
    ~ViewDescription();
    ViewDescription(ViewDescription&&) noexcept;
    ViewDescription& operator=(ViewDescription&&) noexcept;

    void set(std::string_view key, std::string_view value);
    void set(std::string_view key, const char* value) { set(key, std::string_view(value)); }
    void set(std::string_view key, const std::string& value) { set(key, std::string_view(value)); }
    void set(std::string_view key, double value);
    void set(std::string_view key, int value);
    void set(std::string_view key, bool value);
    void set(std::string_view key, const graphics::Rect& value);
    void set(std::string_view key, const graphics::Size& value);
    /// The colour's name, or "#RRGGBBAA".
    void set(std::string_view key, const graphics::Color& value);
    void set(std::string_view key, const graphics::Font& value);
    void set(std::string_view key, const std::vector<std::string>& values);
    /// A nested object (e.g. a bar item).
    void set(std::string_view key, ViewDescription&& nested);
    /// Appends a nested object to an array under `key`.
    void append(std::string_view key, ViewDescription&& nested);
    bool contains(std::string_view key) const;

    /// Compact or indented JSON text.
    std::string toJson(int indent = -1) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
