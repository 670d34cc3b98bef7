#include "tools/screen-check/screen_faults.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

namespace riri::screencheck {
namespace {

using nlohmann::json;

/// Frames round to whole points only at the edges of the screen; half a point is noise.
constexpr double kSlack = 0.5;
/// A background that lets through more than half of what is under it is a shade: a dimming
/// view, a hairline. Denser than that, a text under it is not read and a click goes to it.
constexpr double kReadThrough = 0.5;
/// How far an anchor may stand off the view it means: screens nudge it a few points.
constexpr double kAnchorSlack = 6;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double maxX() const { return x + w; }
    double maxY() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    Box intersect(const Box& o) const {
        const double left = std::max(x, o.x);
        const double top = std::max(y, o.y);
        return {left, top, std::max(0.0, std::min(maxX(), o.maxX()) - left),
                std::max(0.0, std::min(maxY(), o.maxY()) - top)};
    }
    bool inside(const Box& o) const {
        return x >= o.x - kSlack && y >= o.y - kSlack && maxX() <= o.maxX() + kSlack &&
               maxY() <= o.maxY() + kSlack;
    }
    bool near(const Box& o, double slack) const {
        return std::abs(x - o.x) <= slack && std::abs(y - o.y) <= slack &&
               std::abs(maxX() - o.maxX()) <= slack && std::abs(maxY() - o.maxY()) <= slack;
    }
    /// How far a point lies from the box (0 inside or on its edge).
    double distanceTo(double px, double py) const {
        const double dx = std::max({x - px, 0.0, px - maxX()});
        const double dy = std::max({y - py, 0.0, py - maxY()});
        return std::hypot(dx, dy);
    }
};

/// What the status bar, the sensor housing and the home indicator cover of the window.
struct Insets {
    double top = 0, left = 0, bottom = 0, right = 0;
};

std::optional<Box> box(const json& view, const char* key) {
    auto it = view.find(key);
    if (it == view.end() || !it->is_array() || it->size() != 4) {
        return std::nullopt;
    }
    return Box{(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>(),
               (*it)[3].get<double>()};
}

std::string text(const json& view, const char* key) {
    auto it = view.find(key);
    return it != view.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag(const json& view, const char* key) {
    auto it = view.find(key);
    return it != view.end() && it->is_boolean() && it->get<bool>();
}

std::string describeBox(const Box& b) {
    char out[96];
    std::snprintf(out, sizeof out, "[%.1f %.1f %.1f %.1f]", b.x, b.y, b.w, b.h);
    return out;
}

/// What the label's text covers on screen: its natural size within the frame, placed as the
/// label aligns it (lines are centred vertically).
std::optional<Box> textBox(const json& label) {
    const auto frame = box(label, "windowFrame");
    auto size = label.find("textSize");
    if (!frame || size == label.end() || !size->is_array() || size->size() != 2) {
        return std::nullopt;
    }
    const double width = std::min(frame->w, (*size)[0].get<double>());
    const double height = std::min(frame->h, (*size)[1].get<double>());
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const std::string alignment = text(label, "textAlignment");
    double x = frame->x;
    if (alignment == "right") {
        x = frame->maxX() - width;
    } else if (alignment == "center") {
        x = frame->x + (frame->w - width) / 2;
    }
    return Box{x, frame->y + (frame->h - height) / 2, width, height};
}

bool shown(const json& view) {
    if (flag(view, "hidden")) {
        return false;
    }
    auto alpha = view.find("alpha");
    return alpha == view.end() || !alpha->is_number() || alpha->get<double>() > 0.01;
}

/// A text or a button's picture whose pixels are looked at once the whole tree is walked,
/// when every view drawn above it is known.
struct Seen {
    Box region;
    std::size_t paintIndex;
    std::size_t subtreeEnd;
    std::string where;
    std::string what;
    /// A text: a cut of it is a fault. A picture or a control is only looked at for its pixels.
    bool text;
    /// Whether its contrast is looked at: not for a disabled control, which is faint on purpose.
    bool contrast;
    /// Whether it lies in a view already reported outside or cut: one report says it.
    bool misplaced = false;
    /// Where it would stand uncut by the views that hold it.
    Box whole = {};
    /// Part of a list's rows, which pass under the status bar and the home indicator as the
    /// list scrolls.
    bool row = false;
    /// A bar's item: only where it stands is looked at.
    bool placeOnly = false;
    /// A control whose title is a label of its own, which says where it reads: its frame is
    /// a background that may reach an edge.
    bool titled = false;
};

/// What a view's ancestors do to it.
struct Around {
    Box holder;
    std::optional<Box> clip;
    /// The clip of the ancestors up to the nearest scrolling view: what cuts the view
    /// wherever its content is scrolled to.
    std::optional<Box> fixedClip;
    bool outsideReported = false;
    bool clipReported = false;
    bool inactive = false;
    /// Where the sheet or dialog that holds the view starts in the painting order: what it
    /// covers of the screen under it is shaded on purpose.
    std::optional<std::size_t> sheet;
    /// Whether a popover holds the view: what it covers is out of use while it shows.
    bool popover = false;
    /// The view of the screen that holds the view (the nearest one a controller lays out):
    /// past it lie other screens' bars and columns.
    std::optional<Box> screen;
    /// Whether a list holds the view: one of its rows, or what scrolls with them.
    bool list = false;
    /// Whether a scrolling view holds the view: its content passes under the bars.
    bool scrolls = false;
    /// Whether a banner or a toast holds the view: it stands over what scrolls under it.
    bool notice = false;
};

/// How much a view's background hides of what is under it, from 0 (nothing) to 1; none for a
/// view that paints no background. A translucent background whose density the dump does not
/// give counts as a shade.
std::optional<double> coverOpacity(const json& view) {
    if (flag(view, "opaqueBackground")) {
        return 1.0;
    }
    const std::string colour = text(view, "backgroundColor");
    if (colour.empty() || colour == "clear" ||
        (colour.size() == 9 && colour[0] == '#' && colour.substr(7) == "00")) {
        return std::nullopt;
    }
    auto given = view.find("backgroundOpacity");
    return given != view.end() && given->is_number() ? given->get<double>() : 0.0;
}

/// A toast, or a banner that leaves after its seconds (one that stays waits for a tap).
bool leavesByItself(const json& view) {
    auto banner = view.find("bannerDuration");
    return view.contains("toastDuration") ||
           (banner != view.end() && banner->is_number() && banner->get<double>() > 0);
}

bool isScrolling(const json& view) {
    return view.contains("contentSize");
}

/// A navigation bar, a tab bar or a toolbar: what lies under it is not read.
const char* barName(const std::string& className) {
    if (className == "NavigationBar") {
        return "navigation bar";
    }
    if (className == "TabBar") {
        return "tab bar";
    }
    if (className == "Toolbar") {
        return "toolbar";
    }
    return nullptr;
}

class Walk {
  public:
    Walk(const StringTable& english, std::vector<ScreenFault>& faults)
        : english_(english), faults_(faults) {}

    void view(const json& node, const std::string& path, Around around) {
        if (!shown(node)) {
            return;
        }
        const std::size_t paintIndex = paintCount_++;
        const std::string name = text(node, "class");
        const std::string here = path.empty() ? name : path + " > " + name;
        const auto frame = box(node, "windowFrame");
        if (node.contains("enabled") && !flag(node, "enabled")) {
            around.inactive = true;  // a disabled control is drawn faint on purpose
        }
        std::vector<Seen> own;
        if (frame) {
            if (!text(node, "presentation").empty() && text(node, "presentation") != "fullScreen") {
                // What a popover or sheet holds must keep inside it, not merely be cut by it.
                around.holder = *frame;
                around.clip.reset();
                around.fixedClip.reset();
            }
            if (!text(node, "presentation").empty() && text(node, "presentation") != "popover") {
                around.sheet = paintIndex;
            }
            if (text(node, "presentation") == "popover") {
                around.popover = true;
                const auto tip = box(node, "arrowTip");
                const auto anchor = box(node, "anchorFrame");
                if (tip && anchor) {
                    arrows_.push_back({here, *tip, *anchor});
                }
            }
            if (node.contains("viewController")) {
                around.screen = *frame;
            }
            if (node.contains("bannerStyle") || node.contains("toastDuration")) {
                around.notice = true;
            }
            if (isScrolling(node)) {
                around.scrolls = true;
                around.list = around.list || node.contains("rowsPerSection");
            }
            const Box drawn = around.clip ? frame->intersect(*around.clip) : *frame;
            if (flag(node, "restsOutsideDeliberately")) {
                around.outsideReported = true;  // a closed drawer, with all it holds
            }
            const bool overhangs = flag(node, "overhangsDeliberately");
            // Below a view that is out, its subviews are out with it: one report says it.
            if (!around.outsideReported && !drawn.empty() && !drawn.inside(around.holder) &&
                !overhangs) {
                add(ScreenFault::Kind::outside, here,
                    describeBox(drawn) + " leaves " + describeBox(around.holder));
                around.outsideReported = true;
            }
            const std::string held = text(node, "text");
            // A text past its screen's view lies under another screen's bar, though inside the
            // window.
            if (!held.empty() && !around.outsideReported && around.screen && !drawn.empty() &&
                !drawn.inside(*around.screen) && !overhangs) {
                add(ScreenFault::Kind::outside, here,
                    "\"" + held + "\" " + describeBox(drawn) + " leaves its screen " +
                        describeBox(*around.screen));
                around.outsideReported = true;
            }
            // Squeezed by what stands around it, a text view keeps its text and shows none of
            // it: no outside or cut report sees a frame of no size.
            if (!held.empty() && (frame->w <= 0 || frame->h <= 0)) {
                add(ScreenFault::Kind::noRoom, here,
                    "\"" + held + "\" has no room: " + describeBox(*frame));
            }
            own = seenParts(node, *frame, here, around);
            if (const char* bar = barName(name)) {
                bars_.push_back({around.clip ? frame->intersect(*around.clip) : *frame, bar,
                                 paintIndex, around.sheet});
            }
            if (!around.clipReported && !around.outsideReported && around.fixedClip) {
                for (const auto& part : own) {
                    const Box visible = part.region.intersect(*around.fixedClip);
                    if (!visible.empty() && !part.region.inside(*around.fixedClip)) {
                        add(ScreenFault::Kind::clipped, here,
                            part.what + " " + describeBox(part.region) + " cut to " +
                                describeBox(visible));
                        around.clipReported = true;
                        break;
                    }
                }
            }
            // What a popover's arrow may point at: any view, even one of no size (a marker
            // that is only a pulse), and the items a bar draws.
            frames_.push_back(drawn.empty() ? *frame : drawn);
            if (auto items = node.find("drawnItems"); items != node.end() && items->is_array()) {
                for (const auto& item : *items) {
                    if (auto place = box(item, "windowFrame")) {
                        frames_.push_back(*place);
                    }
                }
            }
            if (const auto opacity = coverOpacity(node)) {
                covers_.push_back({drawn, paintIndex, around.sheet, around.popover,
                                   leavesByItself(node), *opacity});
            }
            // A background painted past the view's frame (a bar's, over the status bar).
            if (const auto painted = box(node, "opaqueFrame")) {
                covers_.push_back({around.clip ? painted->intersect(*around.clip) : *painted,
                                   paintIndex, around.sheet, around.popover, false, 1.0});
            }
            if (flag(node, "clipsToBounds")) {
                around.clip = around.clip ? around.clip->intersect(*frame) : *frame;
                if (isScrolling(node)) {
                    around.fixedClip.reset();
                } else {
                    around.fixedClip =
                        around.fixedClip ? around.fixedClip->intersect(*frame) : *frame;
                }
            }
            if (around.clip && around.clip->empty()) {
                return;  // nothing of it or below it shows
            }
        }
        texts(node, here);
        if (name == "Label" || node.contains("textFits")) {
            label(node, here);
        }
        if (node.contains("selectedLooksDifferent") && !flag(node, "selectedLooksDifferent")) {
            add(ScreenFault::Kind::selectionUnseen, here,
                "selected, it draws the same pixels as when it is not");
        }
        if (auto subviews = node.find("subviews"); subviews != node.end() && subviews->is_array()) {
            siblings(*subviews, here);
            for (const auto& sub : *subviews) {
                view(sub, here, around);
            }
        }
        for (auto& part : own) {
            part.whole = part.region;
            if (around.clip) {
                part.region = part.region.intersect(*around.clip);
                // Half scrolled out of sight, too little of it shows to judge its contrast.
                if (!part.whole.inside(part.region)) {
                    part.contrast = false;
                }
            }
            part.subtreeEnd = paintCount_;
            part.misplaced = around.outsideReported || around.clipReported;
            part.row = around.list && !around.notice;
            // Wherever what holds it has cut it to: a text scrolled out of sight under a bar is
            // still under it.
            if (part.text && !part.misplaced && !(around.scrolls && !around.notice)) {
                fixed_.push_back(part);
            }
            if (!part.region.empty()) {
                seen_.push_back(std::move(part));
            }
        }
    }

    /// Texts that stand still on the screen (not what scrolls, which passes under the bars on
    /// its way) under a navigation bar, a tab bar or a toolbar drawn after them, or cut to
    /// nothing there by what holds them: a person never reads them.
    void underBars() {
        for (const auto& part : fixed_) {
            for (const auto& bar : bars_) {
                if (part.paintIndex >= bar.paintIndex ||
                    (bar.sheet && part.paintIndex < *bar.sheet)) {
                    continue;  // the bar's own, over it, or of a sheet over the screen
                }
                const Box under = part.whole.intersect(bar.region);
                if (under.w <= 1 || under.h <= 1) {
                    continue;
                }
                add(ScreenFault::Kind::covered, part.where,
                    part.what + " " + describeBox(part.whole) + " lies under the " + bar.name +
                        " at " + describeBox(bar.region));
                underBar_.push_back(part.paintIndex);
                break;
            }
        }
    }

    /// Texts partly under an opaque view drawn after them, and texts or pictures too faint
    /// against what is drawn behind them.
    void look(const Box& screen, const std::optional<Insets>& insets, const ScreenPixels* pixels) {
        for (auto part : seen_) {
            if (std::find(underBar_.begin(), underBar_.end(), part.paintIndex) !=
                underBar_.end()) {
                continue;  // reported under its bar
            }
            // What lies past the screen's edge is not seen at all, and too little of a text cut
            // by the edge shows to judge its contrast. Its view was reported outside unless a
            // sheet reaching past the window holds it.
            const Box whole = part.region;
            part.region = part.region.intersect(screen);
            if (!whole.inside(screen) && !part.misplaced) {
                add(ScreenFault::Kind::unsafeArea, part.where,
                    part.what + " " + describeBox(whole) +
                        (whole.maxY() > screen.maxY() + kSlack ? " runs below the window"
                                                               : " runs past the window's edge"));
                part.misplaced = true;
            }
            if (part.region.w <= 1 || part.region.h <= 1) {
                continue;
            }
            if (!whole.inside(part.region)) {
                part.contrast = false;
            }
            bool hidden = false;
            for (const auto& cover : covers_) {
                if (cover.paintIndex <= part.paintIndex || cover.paintIndex < part.subtreeEnd) {
                    continue;  // drawn before it, or part of it
                }
                const Box under = part.region.intersect(cover.region);
                if (under.w <= 1 || under.h <= 1) {
                    continue;
                }
                const bool wholly = part.region.inside(cover.region);
                if (cover.sheet && part.paintIndex < *cover.sheet) {
                    // Under a sheet or dialog presented over the screen: nothing of it is
                    // meant to be read.
                    hidden = true;
                    break;
                }
                if (cover.transient) {
                    // A toast or a banner hides what is under it for the seconds it shows, on
                    // purpose; what is measured there is the toast.
                    hidden = true;
                    break;
                }
                if (!part.text && cover.region.intersect(screen).inside(part.region)) {
                    continue;  // a backdrop control around what stands on it
                }
                if (cover.opacity < kReadThrough) {
                    if (wholly) {
                        hidden = true;  // shaded on purpose
                        break;
                    }
                    continue;
                }
                // A picture under a popover is out of use while the popover shows; what is
                // measured there is the popover, not the picture. Wholly under an opaque view,
                // it is out of sight on purpose.
                if ((!part.text && cover.popover) || (wholly && cover.opacity >= 0.99) ||
                    part.placeOnly) {
                    hidden = true;
                    break;
                }
                add(ScreenFault::Kind::covered, part.where,
                    part.what + (wholly ? " is under a view at " : " is partly under a view at ") +
                        describeBox(cover.region) +
                        (part.text ? std::string() : std::string(", which takes its clicks")));
                hidden = true;
                break;
            }
            if (hidden) {
                continue;
            }
            if (insets && !part.misplaced) {
                unsafe(part, screen, *insets);
            }
            if (pixels == nullptr || !part.contrast) {
                continue;
            }
            const Box& r = part.region;
            if (auto ratio = pixels->contrastIn(r.x, r.y, r.w, r.h);
                ratio && *ratio < kMinimumContrast) {
                char detail[64];
                std::snprintf(detail, sizeof detail, " stands out %.2f:1 from its background",
                              *ratio);
                add(ScreenFault::Kind::lowContrast, part.where, part.what + detail);
            }
        }
    }

    /// Popovers whose arrow does not point at what they are anchored to: the tip off the
    /// anchor, or an anchor where no view of the screen stands.
    void aim() {
        for (const auto& arrow : arrows_) {
            const double off = arrow.anchor.distanceTo(arrow.tip.x, arrow.tip.y);
            if (off > 1) {
                char detail[128];
                std::snprintf(detail, sizeof detail,
                              "the arrow points at (%.1f, %.1f), %.1f points off its anchor %s",
                              arrow.tip.x, arrow.tip.y, off, describeBox(arrow.anchor).c_str());
                add(ScreenFault::Kind::misdirectedArrow, arrow.where, detail);
                continue;
            }
            const bool onAView = std::any_of(frames_.begin(), frames_.end(), [&](const Box& frame) {
                return frame.near(arrow.anchor, kAnchorSlack);
            });
            if (!onAView) {
                add(ScreenFault::Kind::misdirectedArrow, arrow.where,
                    "the arrow points at " + describeBox(arrow.anchor) + ", where no view stands");
            }
        }
    }

  private:
    struct Cover {
        Box region;
        std::size_t paintIndex;
        std::optional<std::size_t> sheet;
        /// Part of a popover.
        bool popover;
        /// A toast or a banner: gone after a few seconds.
        bool transient;
        double opacity;
    };
    struct Arrow {
        std::string where;
        Box tip;
        Box anchor;
    };
    struct Bar {
        Box region;
        const char* name;
        std::size_t paintIndex;
        std::optional<std::size_t> sheet;
    };

    /// A text or control in sight that the status bar, the sensor housing or the home
    /// indicator covers: a background or a backdrop control may span the edges, what a person
    /// reads or taps may not. A list's rows pass under the top and bottom as it scrolls.
    void unsafe(const Seen& part, const Box& screen, const Insets& insets) {
        const Box& r = part.region;
        const Box safe{screen.x + insets.left, screen.y + insets.top,
                       screen.w - insets.left - insets.right,
                       screen.h - insets.top - insets.bottom};
        if (part.titled) {
            return;  // its title, a label of its own, is looked at instead
        }
        if (!part.text && safe.inside(r)) {
            return;  // a backdrop that takes the taps around what stands on it
        }
        const char* under = nullptr;
        if (r.x < safe.x - kSlack || r.maxX() > safe.maxX() + kSlack) {
            under = "under the sensor housing";
        } else if (part.row) {
            return;
        } else if (r.y < safe.y - kSlack) {
            under = "under the status bar";
        } else if (r.maxY() > safe.maxY() + kSlack) {
            // Cut by a scrolling view at the window's bottom, the rest of it lies below.
            under = part.whole.maxY() > screen.maxY() + kSlack
                        ? "over the home indicator and below the window"
                        : "over the home indicator";
        }
        if (under != nullptr) {
            add(ScreenFault::Kind::unsafeArea, part.where,
                part.what + " " + describeBox(r) + " lies " + under);
        }
    }

    /// The parts of a view a person reads: a label's text, a control, the texts a bar draws.
    std::vector<Seen> seenParts(const json& node, const Box& frame, const std::string& where,
                                const Around& around) const {
        std::vector<Seen> out;
        const std::size_t index = paintCount_ - 1;
        if (!text(node, "text").empty() && node.contains("textSize")) {
            if (auto covered = textBox(node)) {
                out.push_back({*covered, index, 0, where, "\"" + text(node, "text") + "\"", true,
                               !around.inactive});
            }
        } else if (flag(node, "isControl")) {
            // A button that shows only a picture: the picture is what must stand out.
            const bool picture = node.contains("image") && !node.contains("title");
            Seen control{frame,
                         index,
                         0,
                         where,
                         picture ? "picture \"" + text(node, "image") + "\"" : "control",
                         false,
                         picture && !around.inactive};
            control.titled = node.contains("title");
            out.push_back(std::move(control));
        }
        if (auto drawn = node.find("drawnTexts"); drawn != node.end() && drawn->is_array()) {
            for (const auto& item : *drawn) {
                if (auto region = box(item, "windowFrame")) {
                    out.push_back({*region, index, 0, where, "\"" + text(item, "text") + "\"", true,
                                   !around.inactive});
                }
            }
        }
        // The items a bar draws are buttons a person taps.
        if (auto items = node.find("drawnItems"); items != node.end() && items->is_array()) {
            for (const auto& item : *items) {
                if (auto region = box(item, "windowFrame")) {
                    const std::string title = text(item, "title");
                    Seen drawnItem{
                        *region,
                        index,
                        0,
                        where,
                        title.empty() ? std::string("bar item") : "bar item \"" + title + "\"",
                        false,
                        false};
                    drawnItem.placeOnly = true;
                    out.push_back(std::move(drawnItem));
                }
            }
        }
        return out;
    }

    void add(ScreenFault::Kind kind, const std::string& where, std::string detail) {
        faults_.push_back({kind, where, std::move(detail)});
    }

    void rawKey(const std::string& shownText, const std::string& where) {
        if (shownText.empty()) {
            return;
        }
        auto entry = english_.find(shownText);
        if ((entry != english_.end() && entry->second != shownText) || looksLikeKey(shownText)) {
            add(ScreenFault::Kind::rawKey, where, "\"" + shownText + "\"");
        }
    }

    /// Every text the view shows that is not a label's own: titles, bar items, segments.
    void texts(const json& node, const std::string& where) {
        for (const char* key : {"text", "title", "backButton", "placeholder"}) {
            rawKey(text(node, key), where);
        }
        for (const char* key : {"leftItems", "rightItems", "items", "segments", "menu"}) {
            if (auto list = node.find(key); list != node.end() && list->is_array()) {
                for (const auto& item : *list) {
                    if (item.is_string()) {
                        rawKey(item.get<std::string>(), where);
                    }
                }
            }
        }
        if (node.contains("segmentTitlesFit") && !flag(node, "segmentTitlesFit")) {
            add(ScreenFault::Kind::segmentCut, where, "a segment title does not fit");
        }
        if (auto drawn = node.find("drawnTexts"); drawn != node.end() && drawn->is_array()) {
            for (const auto& item : *drawn) {
                if (item.contains("fits") && !flag(item, "fits")) {
                    add(ScreenFault::Kind::titleCut, where,
                        "\"" + text(item, "text") + "\" does not fit its place");
                }
            }
        }
    }

    void label(const json& node, const std::string& where) {
        const std::string shownText = text(node, "text");
        if (auto missing = node.find("missingGlyphs");
            missing != node.end() && missing->is_number() && missing->get<double>() > 0) {
            add(ScreenFault::Kind::missingGlyph, where,
                "\"" + shownText +
                    "\": " + std::to_string(static_cast<long>(missing->get<double>())) +
                    " character(s) without a glyph");
        }
        if (node.contains("textFits") && !flag(node, "textFits")) {
            const auto lines = node.find("numberOfLines");
            const bool oneLine =
                lines != node.end() && lines->is_number() && lines->get<double>() == 1;
            if (!(oneLine && flag(node, "truncatesDeliberately"))) {
                const auto frame = box(node, "windowFrame");
                std::string size;
                if (auto natural = node.find("textSize"); natural != node.end()) {
                    size = natural->dump();
                }
                add(ScreenFault::Kind::cut, where,
                    "\"" + shownText + "\" needs " + size + " in " +
                        (frame ? describeBox(*frame) : std::string("?")));
            }
        }
    }

    void siblings(const json& subviews, const std::string& where) {
        std::vector<std::pair<Box, std::string>> placed;
        for (const auto& sub : subviews) {
            if (!shown(sub) || text(sub, "text").empty() || !sub.contains("textSize")) {
                continue;
            }
            if (auto covered = textBox(sub)) {
                placed.emplace_back(*covered, text(sub, "text"));
            }
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const Box both = placed[i].first.intersect(placed[j].first);
                // A point or so of touching glyph boxes is not an overlap anyone sees.
                if (both.w > 1 && both.h > 1) {
                    add(ScreenFault::Kind::overlap, where,
                        "\"" + placed[i].second + "\" and \"" + placed[j].second +
                            "\" overlap at " + describeBox(both));
                }
            }
        }
    }

    const StringTable& english_;
    std::vector<ScreenFault>& faults_;
    std::size_t paintCount_ = 0;
    std::vector<Seen> seen_;
    std::vector<Cover> covers_;
    std::vector<Box> frames_;
    std::vector<Arrow> arrows_;
    std::vector<Bar> bars_;
    /// The texts that do not scroll, as far as their views would show them uncut.
    std::vector<Seen> fixed_;
    /// The texts reported under a bar, by where they are painted.
    std::vector<std::size_t> underBar_;
};

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

const char* kindName(ScreenFault::Kind kind) {
    switch (kind) {
        case ScreenFault::Kind::outside:
            return "outside";
        case ScreenFault::Kind::overlap:
            return "overlap";
        case ScreenFault::Kind::cut:
            return "cut";
        case ScreenFault::Kind::rawKey:
            return "raw key";
        case ScreenFault::Kind::missingGlyph:
            return "missing glyph";
        case ScreenFault::Kind::segmentCut:
            return "segment cut";
        case ScreenFault::Kind::titleCut:
            return "title cut";
        case ScreenFault::Kind::clipped:
            return "clipped";
        case ScreenFault::Kind::covered:
            return "covered";
        case ScreenFault::Kind::lowContrast:
            return "low contrast";
        case ScreenFault::Kind::selectionUnseen:
            return "selection unseen";
        case ScreenFault::Kind::misdirectedArrow:
            return "misdirected arrow";
        case ScreenFault::Kind::noRoom:
            return "no room";
        case ScreenFault::Kind::unsafeArea:
            return "unsafe area";
    }
    return "fault";
}

std::optional<ScreenFault::Kind> kindNamed(const std::string& name) {
    for (int k = 0; k <= static_cast<int>(ScreenFault::Kind::unsafeArea); ++k) {
        const auto kind = static_cast<ScreenFault::Kind>(k);
        if (name == kindName(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

bool looksLikeKey(const std::string& text) {
    if (text.size() < 4 || !std::all_of(text.begin(), text.end(),
                                        [](char c) { return isWordCharacter(c) || c == '.'; })) {
        return false;
    }
    // Dotted keys: three or more words joined by dots, one with a capital
    // ("Settings.map.filter"); host names are lower case.
    if (text.find('.') != std::string::npos) {
        return std::isalpha(static_cast<unsigned char>(text.front())) != 0 && text.back() != '.' &&
               text.find("..") == std::string::npos &&
               std::count(text.begin(), text.end(), '.') >= 2 &&
               std::any_of(text.begin(), text.end(),
                           [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
    }
    // camelCase: a lower-case start, an upper-case letter after a lower-case one, no blanks;
    // also the "kName" constants. Product-style words ("iPhone", "iPad") are one hump only.
    if (std::islower(static_cast<unsigned char>(text.front())) == 0) {
        return false;
    }
    int humps = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (std::isupper(static_cast<unsigned char>(text[i])) != 0 &&
            std::islower(static_cast<unsigned char>(text[i - 1])) != 0) {
            ++humps;
        }
    }
    return humps >= 2 || (humps == 1 && text.size() > 6 && text[0] != 'i' && text[0] != 'e');
}

std::vector<ScreenFault> findScreenFaults(const json& dump, const StringTable& english,
                                          const ScreenPixels* pixels) {
    std::vector<ScreenFault> faults;
    const auto window = box(dump, "windowFrame");
    const auto frame = box(dump, "frame");
    Around around;
    around.holder = window ? *window : frame ? *frame : Box{};
    std::optional<Insets> insets;
    if (auto safe = dump.find("safeAreaInsets"); safe != dump.end() && safe->is_object()) {
        insets = Insets{safe->value("top", 0.0), safe->value("left", 0.0),
                        safe->value("bottom", 0.0), safe->value("right", 0.0)};
    }
    Walk walk(english, faults);
    walk.view(dump, "", around);
    walk.underBars();
    walk.look(around.holder, insets, pixels);
    walk.aim();
    return faults;
}

}  // namespace riri::screencheck
