#include "tools/screen-check/screen_faults.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace riri::screencheck {
namespace {

using nlohmann::json;

/// Frames round to whole points only at the edges of the screen; half a point is noise.
constexpr double kSlack = 0.5;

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

class Walk {
  public:
    Walk(const StringTable& english, std::vector<ScreenFault>& faults)
        : english_(english), faults_(faults) {}

    void view(const json& node, const std::string& path, const Box& container,
              const std::optional<Box>& clip, bool insideReported = false) {
        if (!shown(node)) {
            return;
        }
        const std::string name = text(node, "class");
        const std::string here = path.empty() ? name : path + " > " + name;
        const auto frame = box(node, "windowFrame");
        Box holder = container;
        std::optional<Box> clipped = clip;
        if (frame) {
            if (!text(node, "presentation").empty() && text(node, "presentation") != "fullScreen") {
                // What a popover or sheet holds must keep inside it, not merely be cut by it.
                holder = *frame;
                clipped.reset();
            }
            const Box drawn = clipped ? frame->intersect(*clipped) : *frame;
            // Below a view that is out, its subviews are out with it: one report says it.
            if (!insideReported && !drawn.empty() && !drawn.inside(holder) &&
                !flag(node, "overhangsDeliberately")) {
                add(ScreenFault::Kind::outside, here,
                    describeBox(drawn) + " leaves " + describeBox(holder));
                insideReported = true;
            }
            if (flag(node, "clipsToBounds")) {
                clipped = clipped ? clipped->intersect(*frame) : *frame;
            }
            if (clipped && clipped->empty()) {
                return;  // nothing of it or below it shows
            }
        }
        texts(node, here);
        if (name == "Label" || node.contains("textFits")) {
            label(node, here);
        }
        if (auto subviews = node.find("subviews"); subviews != node.end() && subviews->is_array()) {
            siblings(*subviews, here);
            for (const auto& sub : *subviews) {
                view(sub, here, holder, clipped, insideReported);
            }
        }
    }

  private:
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
    }
    return "fault";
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

std::vector<ScreenFault> findScreenFaults(const json& dump, const StringTable& english) {
    std::vector<ScreenFault> faults;
    const auto window = box(dump, "windowFrame");
    const auto frame = box(dump, "frame");
    const Box screen = window ? *window : frame ? *frame : Box{};
    Walk(english, faults).view(dump, "", screen, std::nullopt);
    return faults;
}

}  // namespace riri::screencheck
