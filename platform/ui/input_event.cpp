/*
 * Converts between Key values and their names through one table, so both directions use the same
 * spellings.
 */
#include "platform/ui/input_event.hpp"

#include <array>
#include <utility>

#include "platform/core/ascii_text.hpp"

namespace platform::ui {

namespace {

constexpr std::array<std::pair<Key, const char*>, 10> kNames{{
    {Key::returnKey, "Return"},
    {Key::escape, "Escape"},
    {Key::backspace, "Backspace"},
    {Key::tab, "Tab"},
    {Key::up, "Up"},
    {Key::down, "Down"},
    {Key::left, "Left"},
    {Key::right, "Right"},
    {Key::pageUp, "PageUp"},
    {Key::pageDown, "PageDown"},
}};

}  // namespace

std::optional<Key> keyNamed(const std::string& name) {
    for (const auto& [key, text] : kNames) {
        // Case is ignored, so "escape" and "ESCAPE" both give Key::escape.
        if (core::equalsIgnoringAsciiCase(name, text)) {
            return key;
        }
    }
    return std::nullopt;
}

std::string nameOfKey(Key key) {
    for (const auto& [candidate, text] : kNames) {
        if (candidate == key) {
            return text;
        }
    }
    // A key missing from the table gets an empty name.
    return {};
}

}  // namespace platform::ui
