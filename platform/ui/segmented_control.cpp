/*
 * Keeps an ordered list of segments, each with a title or an image, and an index into it for the
 * selection, with kNoSegment meaning none. Every segment-addressed setter ignores an out-of-range
 * index, and inserts and removals shift the selection so it stays on the same segment.
 * segmentWidths() is the one layout rule: fixed widths are kept and the rest of the bounds is
 * shared equally. draw(), touchUpInside(), rectNamed() and titlesFit() all walk that same list of
 * widths, so what is drawn, what is hit and what is reported agree.
 */
#include "platform/ui/segmented_control.hpp"

#include <algorithm>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform::ui {
namespace {

/// Room left and right of a segment's title.
constexpr double kSegmentPadding = 3;

// Selected titles default to semibold and others to regular, so a selected title can measure wider
// than the same title unselected.
graphics::TextLayoutOptions segmentTextOptions(const graphics::TextAttributes& attrs,
                                               bool selected) {
    graphics::TextLayoutOptions o;
    o.font = attrs.font.value_or(graphics::Font::systemFont(
        13, selected ? graphics::FontWeight::semibold : graphics::FontWeight::regular));
    o.color = attrs.foregroundColor.value_or(graphics::Color::label());
    o.alignment = graphics::TextAlignment::center;
    return o;
}

/// The title's font, shrunk to no less than half its size until the title fits the width,
/// as segment titles shrink on the platform.
graphics::Font fittingFont(const std::string& title, const graphics::TextLayoutOptions& o,
                           double width) {
    // Tries sizes in steps of 5% of the point size and takes the first that fits. For a 13 pt font
    // that is 13, 12.35, 11.7 and so on. A title that fits at none of them gets half size (6.5 pt)
    // even though it may still overflow.
    graphics::TextLayoutOptions sized = o;
    for (double scale = 1.0; scale > 0.5; scale -= 0.05) {
        sized.font = o.font.withSize(o.font.pointSize() * scale);
        if (graphics::TextLayout::measure(graphics::AttributedString(title), sized).width <=
            width) {
            return sized.font;
        }
    }
    return o.font.withSize(o.font.pointSize() * 0.5);
}

}  // namespace

SegmentedControl::SegmentedControl() : Control(graphics::Rect(0, 0, 200, 32)) {}

// Appending at segments_.size() keeps the titles in the order given.
SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : SegmentedControl() {
    for (const auto& title : titles) {
        insertSegment(title, segments_.size());
    }
}

// The animated flag is accepted and ignored; the change is immediate.
void SegmentedControl::insertSegment(const std::string& title, std::size_t index, bool) {
    Segment segment;
    segment.title = title;
    insert(std::move(segment), index);
}

void SegmentedControl::insertSegment(const graphics::Image& image, std::size_t index, bool) {
    Segment segment;
    segment.image = image;
    insert(std::move(segment), index);
}

void SegmentedControl::insert(Segment segment, std::size_t index) {
    // An index past the end appends instead of failing.
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
    // Keeps the selection on the same segment. With segment 1 selected, inserting at 1 moves it to
    // index 2. kNoSegment (-1) is never at or above an index, so "none" stays "none".
    if (selected_ >= static_cast<int>(index)) {
        ++selected_;
    }
}

void SegmentedControl::removeSegment(std::size_t index, bool) {
    if (index >= segments_.size()) {
        return;
    }
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the selected segment clears the selection. Removing one before it moves the
    // selection down by one.
    if (selected_ == static_cast<int>(index)) {
        selected_ = kNoSegment;
    } else if (selected_ > static_cast<int>(index)) {
        --selected_;
    }
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
}

void SegmentedControl::setTitle(std::optional<std::string> title, std::size_t segment) {
    // A segment shows a title or an image, not both: setting one clears the other. Passing nullopt
    // leaves the segment with neither.
    if (segment < segments_.size()) {
        segments_[segment].title = std::move(title);
        segments_[segment].image.reset();
    }
}

std::optional<std::string> SegmentedControl::titleForSegment(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].title : std::nullopt;
}

void SegmentedControl::setImage(std::optional<graphics::Image> image, std::size_t segment) {
    if (segment < segments_.size()) {
        segments_[segment].image = std::move(image);
        segments_[segment].title.reset();
    }
}

std::optional<graphics::Image> SegmentedControl::imageForSegment(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].image : std::nullopt;
}

void SegmentedControl::setEnabled(bool enabled, std::size_t segment) {
    if (segment < segments_.size()) {
        segments_[segment].enabled = enabled;
    }
}

bool SegmentedControl::isEnabledForSegment(std::size_t segment) const {
    return segment < segments_.size() && segments_[segment].enabled;
}

void SegmentedControl::setWidth(double width, std::size_t segment) {
    if (segment < segments_.size()) {
        segments_[segment].width = width;
    }
}

void SegmentedControl::setAccessibilityLabel(std::optional<std::string> label,
                                             std::size_t segment) {
    if (segment < segments_.size()) {
        segments_[segment].accessibilityLabel = std::move(label);
    }
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Only kNoSegment through numberOfSegments() - 1 are accepted. Anything else is dropped
    // silently, leaving the selection and the display as they were.
    if (index < kNoSegment || index >= static_cast<int>(segments_.size())) {
        return;
    }
    selected_ = index;
    setNeedsDisplay();
}

void SegmentedControl::setTitleTextAttributes(std::optional<graphics::TextAttributes> attributes,
                                              unsigned state) {
    setStateValue(titleAttributes_, state, std::move(attributes));
}

std::optional<graphics::TextAttributes> SegmentedControl::titleTextAttributes(
    unsigned state) const {
    if (auto it = titleAttributes_.find(state); it != titleAttributes_.end()) {
        return it->second;
    }
    return std::nullopt;
}

// Returns false with nothing sent when the control takes no user action, the index is out of
// range, or the segment is disabled.
bool SegmentedControl::tapSegment(std::size_t segment) {
    if (!acceptsUserAction() || segment >= segments_.size() || !segments_[segment].enabled) {
        return false;
    }
    const int index = static_cast<int>(segment);
    // Tapping the segment that is already selected changes nothing, so no event is sent. A
    // momentary control skips this test and sends on every tap.
    if (!momentary_ && index == selected_) {
        return false;
    }
    // A momentary control never keeps a selection.
    selected_ = momentary_ ? kNoSegment : index;
    sendActions(controlEventValueChanged);
    return true;
}

void SegmentedControl::touchUpInside(graphics::Point location) {
    // The segments as drawn: a fixed width counts where the user sees it.
    const auto widths = segmentWidths();
    double x = bounds().minX();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        x += widths[i];
        // Walks the right edges of the segments and picks the first one beyond the finger. With
        // widths 100 and 100 from x 0, a touch at 150 passes 100 and lands in segment 1. The last
        // segment also takes touches right of the control's end, and the first takes those left of
        // its start. With no segments the loop does nothing.
        if (location.x < x || i + 1 == widths.size()) {
            tapSegment(i);
            return;
        }
    }
}

std::optional<graphics::Rect> SegmentedControl::rectNamed(const std::string& name) const {
    // A picture's segment is known by its accessibility label, as VoiceOver reads it.
    const auto widths = segmentWidths();
    double x = bounds().minX();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        // The first segment whose title or accessibility label matches wins.
        if (segments_[i].title == name || segments_[i].accessibilityLabel == name) {
            return graphics::Rect(x, bounds().y(), widths[i], bounds().height());
        }
        x += widths[i];
    }
    return Control::rectNamed(name);
}

graphics::Size SegmentedControl::intrinsicContentSize() const {
    // Segments share the width equally, so each needs the room of the widest content with
    // a margin on both sides that keeps neighbouring titles apart.
    constexpr double kContentMargin = 8;
    // With no segments the width is -1, with the standard height of 32.
    if (segments_.empty()) {
        return {-1, 32};
    }
    double widest = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const auto& s = segments_[i];
        if (s.title) {
            // Both states are measured because the selected font can be wider.
            for (const bool selected : {false, true}) {
                const auto o = segmentTextOptions(
                    segmentAttributes(selected ? controlStateSelected : controlStateNormal),
                    selected);
                widest = std::max(
                    widest,
                    graphics::TextLayout::measure(graphics::AttributedString(*s.title), o).width);
            }
        } else if (s.image) {
            widest = std::max(widest, s.image->size().width);
        }
    }
    // Fixed-width segments add their own width, and each flexible one adds the widest content plus
    // both margins. Two flexible segments whose widest title is 40 give 2 × (40 + 16) = 112 wide.
    double fixed = 0;
    std::size_t flexible = 0;
    for (const auto& s : segments_) {
        fixed += s.width;
        flexible += s.width > 0 ? 0U : 1U;
    }
    return {fixed + static_cast<double>(flexible) * (widest + 2 * kContentMargin), 32};
}

// Only font and foreground colour are carried over from a non-normal state. A state with no
// attributes of its own looks like normal, and a normal state with none gives empty attributes.
graphics::TextAttributes SegmentedControl::segmentAttributes(unsigned state) const {
    // A state's attributes refine the normal state's, as the platform merges them.
    graphics::TextAttributes attrs =
        titleTextAttributes(controlStateNormal).value_or(graphics::TextAttributes{});
    if (state != controlStateNormal) {
        if (auto own = titleTextAttributes(state)) {
            if (own->font) {
                attrs.font = own->font;
            }
            if (own->foregroundColor) {
                attrs.foregroundColor = own->foregroundColor;
            }
        }
    }
    return attrs;
}

std::vector<double> SegmentedControl::segmentWidths() const {
    double fixed = 0;
    std::size_t flexible = 0;
    for (const auto& s : segments_) {
        fixed += s.width;
        flexible += s.width > 0 ? 0U : 1U;
    }
    // The bounds width left after the fixed widths is split among the flexible segments, never
    // going below 0. With bounds 200, one segment fixed at 80 and two flexible, each flexible
    // segment gets 60. If the fixed widths exceed the bounds, flexible segments get 0.
    const double share =
        flexible > 0 ? std::max(0.0, bounds().width() - fixed) / static_cast<double>(flexible) : 0;
    std::vector<double> widths;
    for (const auto& s : segments_) {
        // The result lines up index for index with segments_.
        widths.push_back(s.width > 0 ? s.width : share);
    }
    return widths;
}

bool SegmentedControl::titlesFit() const {
    const auto widths = segmentWidths();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (!segments_[i].title) {
            continue;
        }
        // Uses the normal or selected attributes with the same shrinking as draw().
        const bool isSelected = static_cast<int>(i) == selected_;
        auto o = segmentTextOptions(
            segmentAttributes(isSelected ? controlStateSelected : controlStateNormal), isSelected);
        o.font = fittingFont(*segments_[i].title, o, widths[i] - 2 * kSegmentPadding);
        if (graphics::TextLayout::measure(graphics::AttributedString(*segments_[i].title), o)
                .width > widths[i] - 2 * kSegmentPadding + 0.5) {
            return false;
        }
    }
    return true;
}

void SegmentedControl::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::Rect b = bounds();
    // Without a background colour of the control's own, a translucent gray rounded track is filled
    // behind all segments.
    if (!backgroundColor()) {
        context.setFillColor(graphics::Color::systemGray().withAlphaComponent(0.15));
        context.beginPath();
        context.addRoundedRect(b, 8);
        context.fillPath();
    }
    if (segments_.empty()) {
        return;
    }
    const auto widths = segmentWidths();
    double x = b.minX();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const auto& s = segments_[i];
        const double w = widths[i];
        const graphics::Rect cell(x, b.minY(), w, b.height());
        const bool isSelected = static_cast<int>(i) == selected_;
        // The selection pill is the cell inset by 2 on each side, drawn before the content so it
        // sits underneath it.
        if (isSelected) {
            context.setFillColor(selectedTint_.value_or(graphics::Color::systemBackground()));
            context.beginPath();
            context.addRoundedRect(cell.insetBy(2, 2), 7);
            context.fillPath();
        }
        unsigned state = isSelected ? controlStateSelected : controlStateNormal;
        // A disabled segment, or a disabled control, uses the disabled attributes even when
        // selected; the pill is still drawn.
        if (!s.enabled || !isEnabled()) {
            state = controlStateDisabled;
        }
        const graphics::TextAttributes attrs = segmentAttributes(state);
        if (s.title) {
            graphics::TextLayoutOptions o = segmentTextOptions(attrs, isSelected);
            o.font = fittingFont(*s.title, o, cell.width() - 2 * kSegmentPadding);
            context.drawText(graphics::AttributedString(*s.title), cell.insetBy(kSegmentPadding, 0),
                             o, true);
        } else if (s.image) {
            // Images are centred at their own size, not scaled to the cell, and tinted with the
            // state's colour or else the control's tint.
            const graphics::Size is = s.image->size();
            const graphics::Rect r(cell.midX() - is.width / 2, cell.midY() - is.height / 2,
                                   is.width, is.height);
            context.drawImageTinted(*s.image, r, attrs.foregroundColor.value_or(tintColor()));
        }
        x += w;
    }
}

void SegmentedControl::describe(ViewDescription& out) const {
    Control::describe(out);
    std::vector<std::string> titles;
    for (const auto& s : segments_) {
        // Image segments are listed by their accessibility label, or as an empty string if they
        // have none.
        titles.push_back(s.title.value_or(s.accessibilityLabel.value_or("")));
    }
    out.set("segments", titles);
    out.set("segmentTitlesFit", titlesFit());
    out.set("selectedSegmentIndex", selected_);
    if (selectedTint_) {
        out.set("selectedSegmentTintColor", *selectedTint_);
    }
}

}  // namespace platform::ui
