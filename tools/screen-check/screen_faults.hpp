#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/screen-check/screen_pixels.hpp"

namespace riri::screencheck {

/// One thing a user would see wrong on a screen.
struct ScreenFault {
    enum class Kind {
        outside,
        overlap,
        cut,
        rawKey,
        missingGlyph,
        segmentCut,
        titleCut,
        clipped,
        covered,
        lowContrast,
        selectionUnseen,
        misdirectedArrow,
        noRoom,
        unsafeArea,
    };
    Kind kind;
    /// Where in the tree: the classes from the root down, and the text concerned.
    std::string where;
    std::string detail;
};

const char* kindName(ScreenFault::Kind kind);
/// The kind of a name that kindName gives ("low contrast"), if it is one.
std::optional<ScreenFault::Kind> kindNamed(const std::string& name);

/// The English string table: key to text.
using StringTable = std::map<std::string, std::string>;

/// Whether a text reads like a string-table key rather than words: "kNoActivityCell",
/// "cantExportMsg", "Settings.apns.zoneName".
bool looksLikeKey(const std::string& text);

/// Every fault of one screen's dump (the visible tree of a window, or of a host's view):
/// a view drawn outside its window or outside the popover or sheet that holds it (but for
/// a backdrop that overhangs, or a closed drawer resting past the edge with all it holds), or
/// a text outside the view of its screen (the nearest view a controller lays out); two
/// sibling texts that overlap; a label whose text does not fit, unless it is a one-line
/// label marked as deliberately truncating; a segment title that does not fit; a raw key;
/// a character that no face draws; a label or control cut by a view that holds it (not by a
/// scrolling view, whose rows come and go at its edges); a text partly hidden under an
/// opaque view drawn after it, or under a translucent one too dense to read it through (a
/// toast, a floating bar); a text that stands still on the screen under a navigation bar, a
/// tab bar or a toolbar drawn after it, even where what holds it cut it away (a banner left
/// behind in a list's content; the rows and whatever else scrolls pass under the bars); a control partly under another view of its screen, where a click
/// reaches that view instead; a control whose selected state looks as its normal one; a
/// popover whose arrow points off its anchor, or at a place where no view stands; a view
/// holding a text that was left no room (no height or width, or less than none); a text or
/// control of a sheet reaching past the window that lies beyond it, and, where the window
/// gives its safe area, one in sight under the status bar, the sensor housing or over the home
/// indicator (a list's rows pass under the top and bottom as it scrolls).
/// With the screen's picture also: a text, or a button's picture, that stands out from what
/// is drawn behind it by a contrast under 3:1.
std::vector<ScreenFault> findScreenFaults(const nlohmann::json& dump, const StringTable& english,
                                          const ScreenPixels* pixels = nullptr);

/// The lowest contrast a text or a button's picture may have against its background.
constexpr double kMinimumContrast = 3.0;

}  // namespace riri::screencheck
