#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace riri::screencheck {

/// One thing a user would see wrong on a screen.
struct ScreenFault {
    enum class Kind { outside, overlap, cut, rawKey, missingGlyph, segmentCut };
    Kind kind;
    /// Where in the tree: the classes from the root down, and the text concerned.
    std::string where;
    std::string detail;
};

const char* kindName(ScreenFault::Kind kind);

/// The English string table: key to text.
using StringTable = std::map<std::string, std::string>;

/// Whether a text reads like a string-table key rather than words: "kNoActivityCell",
/// "cantExportMsg", "Settings.apns.zoneName".
bool looksLikeKey(const std::string& text);

/// Every fault of one screen's dump (the visible tree of a window, or of a host's view):
/// a view drawn outside its window or outside the popover or sheet that holds it; two
/// sibling texts that overlap; a label whose text does not fit, unless it is a one-line
/// label marked as deliberately truncating; a segment title that does not fit; a raw key;
/// a character that no face draws.
std::vector<ScreenFault> findScreenFaults(const nlohmann::json& dump, const StringTable& english);

}  // namespace riri::screencheck
