#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// What to do with one element of a list, judged on its own text.
enum class ElementVerdict {
    keep,
    leaveOut,  // this element alone cannot be read; the others can be
    giveUp,    // the text is not one well-formed value: nothing is to be pruned
};

/// JSON text with the unreadable elements of its lists left out: those of a top-level array,
/// or of the arrays that are members of a top-level object (a reply's envelope), each judged
/// by `judge` on its own text. One record a parser cannot hold (a number out of range, a value
/// nested too deeply) then costs that record, not the whole reply. `leftOut` counts them.
/// None when nothing was left out, when `judge` gives up, or when the text's brackets and
/// strings do not form one value: whatever is wrong with it stays wrong.
std::optional<std::string> jsonWithoutUnreadableElements(
    std::string_view json, const std::function<ElementVerdict(std::string_view element)>& judge,
    std::size_t& leftOut);

}  // namespace platform::core
