/*
 * Computes sizes and frames for a tree of view nodes in two passes. sizeThatFits answers how big a
 * node wants to be for a proposed size, where a kInfinity side means "as much as you like", and
 * place walks the tree top-down, giving each node a frame and recursing into its children. Stacks
 * share out their length through arrange, which both passes call, so measurement and placement
 * agree. Inherited settings flow down through ViewEnvironment::with, which each node applies to
 * its parent's environment in both passes. layOut starts placement at the origin with a default
 * environment.
 */
#include "platform/widgetkit/view_layout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/widgetkit/text_metrics.hpp"

namespace platform::widgetkit {

namespace {

using Kind = ViewNode::Kind;
using graphics::Rect;
using graphics::Size;

/// The default space between the children of a stack.
constexpr double kDefaultSpacing = 8;

// For a vertical stack the main axis is height and the cross axis is width, and for a horizontal
// one the reverse. along, across and make let arrange work in main/cross terms for both kinds:
// make(30, 100, true) gives width 100, height 30.
double along(const Size& size, bool vertical) {
    return vertical ? size.height : size.width;
}
double across(const Size& size, bool vertical) {
    return vertical ? size.width : size.height;
}
Size make(double main, double cross, bool vertical) {
    return vertical ? Size{cross, main} : Size{main, cross};
}

/// Where a child of `size` lies in `frame` by the alignment.
Rect aligned(Size size, const Rect& frame, Alignment alignment) {
    // Each offset is the frame's length minus the child's, so a child larger than the frame gets a
    // negative offset. A 120-wide child centred in a 100-wide frame starts 10 points left of the
    // frame.
    double x = frame.x();
    double y = frame.y();
    switch (alignment.horizontal) {
        case HorizontalAlignment::leading:
            break;
        case HorizontalAlignment::center:
            x += (frame.width() - size.width) / 2;
            break;
        case HorizontalAlignment::trailing:
            x += frame.width() - size.width;
            break;
    }
    switch (alignment.vertical) {
        case VerticalAlignment::top:
            break;
        case VerticalAlignment::center:
            y += (frame.height() - size.height) / 2;
            break;
        case VerticalAlignment::bottom:
        // lastTextBaseline is treated the same as bottom.
        case VerticalAlignment::lastTextBaseline:
            y += frame.height() - size.height;
            break;
    }
    return {{x, y}, size};
}

/// A size with unbounded sides replaced by the offered ones (0 when unbounded too).
Size bounded(Size size, Size offered) {
    // For example, bounded({inf, 20}, {100, inf}) gives {100, 20}, and bounded({inf, inf}, {inf,
    // inf}) gives {0, 0}.
    auto side = [](double value, double limit) {
        if (std::isfinite(value)) {
            return value;
        }
        return std::isfinite(limit) ? limit : 0.0;
    };
    return {side(size.width, offered.width), side(size.height, offered.height)};
}

/// How a stack shares its length among its children.
struct StackArrangement {
    // Sizes are indexed like node.children; size is the whole stack's, and spacing is reused by
    // placeStack to advance its cursor.
    std::vector<Size> sizes;
    Size size;
    double spacing = kDefaultSpacing;
};

StackArrangement arrange(const ViewNode& node, Size proposal, const ViewEnvironment& environment) {
    // Any kind other than vstack is laid out horizontally.
    const bool vertical = node.kind == Kind::vstack;
    const double main = along(proposal, vertical);
    const double cross = across(proposal, vertical);
    StackArrangement arrangement;
    arrangement.spacing = node.spacing.value_or(kDefaultSpacing);
    const std::size_t count = node.children.size();
    arrangement.sizes.resize(count);
    // A child is flexible if it is a spacer or if it answers an infinite length when offered
    // unbounded length. Flexible children get their length only from the leftover share computed
    // below.
    std::vector<bool> flexible(count, false);
    std::vector<double> ideal(count, 0);
    double fixedLength = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ViewNode& child = node.children[i].node();
        if (child.kind == Kind::spacer) {
            flexible[i] = true;
            continue;
        }
        // Each rigid child is measured with unbounded main length and the offered cross length to
        // learn its ideal length.
        const Size size = sizeThatFits(child, make(kInfinity, cross, vertical), environment);
        if (!std::isfinite(along(size, vertical))) {
            flexible[i] = true;
            continue;
        }
        arrangement.sizes[i] = size;
        ideal[i] = along(size, vertical);
        fixedLength += ideal[i];
    }
    // Spacing sits between every pair of children, spacers included: 3 children with spacing 8
    // give 16.
    const double gaps = count > 1 ? arrangement.spacing * static_cast<double>(count - 1) : 0;
    // Too long: the longest children give up length first (texts wrap or shorten).
    if (std::isfinite(main) && fixedLength + gaps > main) {
        // Children are visited longest first, and the stable sort keeps child order among equal
        // ideals. Each rigid child is offered its ideal minus the remaining excess, floored at 0,
        // and its answer is capped at its ideal so it never grows. Example: main 100, ideals 80
        // and 40, gaps 8 give an excess of 28. The 80 child is offered 52. If a text wraps to 52,
        // the excess is gone and the 40 child is untouched.
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return ideal[a] > ideal[b]; });
        double excess = fixedLength + gaps - main;
        for (const std::size_t i : order) {
            // Once the excess is used up, the remaining children keep their measured sizes.
            if (excess <= 0 || flexible[i]) {
                continue;
            }
            const double target = std::max(0.0, ideal[i] - excess);
            const Size size =
                sizeThatFits(node.children[i].node(), make(target, cross, vertical), environment);
            const double length = std::min(along(size, vertical), ideal[i]);
            arrangement.sizes[i] = make(length, across(size, vertical), vertical);
            excess -= ideal[i] - length;
            fixedLength -= ideal[i] - length;
        }
    }
    const auto flexibleCount =
        static_cast<double>(std::count(flexible.begin(), flexible.end(), true));
    // Leftover is 0 when the main side is unbounded, or when shrinking could not remove all of the
    // excess.
    const double leftover = std::isfinite(main) ? std::max(0.0, main - fixedLength - gaps) : 0;
    // Example: main 200, rigid length 100, gaps 16 and two spacers give each spacer 42.
    const double share = flexibleCount > 0 ? leftover / flexibleCount : 0;
    double crossSize = 0;
    bool crossFlexible = false;
    for (std::size_t i = 0; i < count; ++i) {
        const ViewNode& child = node.children[i].node();
        if (flexible[i]) {
            // Spacers take the share along the main axis and 0 across, so they never widen the
            // stack's cross size. Other flexible children are measured at the share, and any
            // infinite side is replaced by the share or the offered cross length.
            arrangement.sizes[i] =
                child.kind == Kind::spacer
                    ? make(share, 0, vertical)
                    : bounded(sizeThatFits(child, make(share, cross, vertical), environment),
                              make(share, cross, vertical));
        }
        // The cross size is the largest finite cross length. An infinite one from a non-spacer
        // makes the stack cross-flexible instead.
        const double childCross = across(arrangement.sizes[i], vertical);
        if (std::isfinite(childCross)) {
            crossSize = std::max(crossSize, childCross);
        } else if (node.children[i].node().kind != Kind::spacer) {
            crossFlexible = true;
        }
    }
    if (crossFlexible) {
        // A cross-flexible stack takes the offered cross length when it is finite, but never less
        // than its widest child. When the offered cross length is unbounded, it answers kInfinity.
        crossSize = std::isfinite(cross) ? std::max(crossSize, cross) : kInfinity;
    }
    // A stack with flexible children is flexible itself: offered no bound, it wants all.
    const double length = flexibleCount > 0 && !std::isfinite(main)
                              ? kInfinity
                              : fixedLength + gaps + (flexibleCount > 0 ? leftover : 0);
    arrangement.size = make(length, crossSize, vertical);
    return arrangement;
}

// Each side is the largest finite answer among the children. If any child answers infinite on a
// side, that side takes the proposal, which may itself be kInfinity.
Size zstackSize(const ViewNode& node, Size proposal, const ViewEnvironment& environment) {
    Size size;
    bool flexibleWidth = false;
    bool flexibleHeight = false;
    for (const auto& child : node.children) {
        const Size childSize = sizeThatFits(child.node(), proposal, environment);
        if (std::isfinite(childSize.width)) {
            size.width = std::max(size.width, childSize.width);
        } else {
            flexibleWidth = true;
        }
        if (std::isfinite(childSize.height)) {
            size.height = std::max(size.height, childSize.height);
        } else {
            flexibleHeight = true;
        }
    }
    if (flexibleWidth) {
        size.width = proposal.width;
    }
    if (flexibleHeight) {
        size.height = proposal.height;
    }
    return size;
}

Size frameSize(const ViewNode& node, Size proposal, const ViewEnvironment& environment) {
    // Without bounds, the frame has fixed sides. A given width or height replaces both the
    // proposal and the child's answer, and a missing side follows the child, bounded by what was
    // offered. Example: width 50 and no height under proposal {200, 300} offers the child {50,
    // 300} and answers {50, child height}. The node needs at least one child.
    if (!node.bounds) {
        Size offered{node.width.value_or(proposal.width), node.height.value_or(proposal.height)};
        Size child = bounded(sizeThatFits(node.children[0].node(), offered, environment), offered);
        return {node.width.value_or(child.width), node.height.value_or(child.height)};
    }
    // Maximum sizes: an unbounded maximum takes what is offered.
    auto side = [](std::optional<double> maximum, double offered, double child) {
        if (!maximum) {
            return child;
        }
        if (!std::isfinite(*maximum)) {
            return offered;
        }
        // With a finite maximum, the side fills the offer up to the maximum. maxWidth 100 under a
        // proposal of 300 with a 40-wide child gives min(100, max(40, 300)) = 100. Under an
        // unbounded proposal, it gives min(100, 40) = 40.
        return std::min(*maximum, std::isfinite(offered) ? std::max(child, offered) : child);
    };
    // The child is offered no more than the maximum.
    const Size offered{node.width ? std::min(*node.width, proposal.width) : proposal.width,
                       node.height ? std::min(*node.height, proposal.height) : proposal.height};
    const Size child = sizeThatFits(node.children[0].node(), offered, environment);
    return {side(node.width, proposal.width, child.width),
            side(node.height, proposal.height, child.height)};
}

Size imageSize(const ViewNode& node, Size proposal) {
    // A node with no image takes no space. A node that is not resizable keeps its natural size
    // whatever is offered.
    if (!node.image) {
        return {0, 0};
    }
    const Size natural = node.image->size();
    if (!node.resizable) {
        return natural;
    }
    if (node.contentMode == ContentMode::fit && std::isfinite(proposal.width) &&
        std::isfinite(proposal.height) && natural.width > 0 && natural.height > 0) {
        // Fit scales by the smaller ratio, keeping the aspect ratio: natural 200×100 in 100×100
        // gives scale 0.5 and size 100×50.
        const double scale =
            std::min(proposal.width / natural.width, proposal.height / natural.height);
        return {natural.width * scale, natural.height * scale};
    }
    // Stretch, fill, or an unbounded side of a fit image answers the proposal, so an unbounded
    // side stays kInfinity.
    return proposal;
}

PlacedView place(const ViewNode& node, const Rect& frame, const ViewEnvironment& inherited);

std::vector<PlacedView> placeStack(const ViewNode& node, const Rect& frame,
                                   const ViewEnvironment& environment) {
    const bool vertical = node.kind == Kind::vstack;
    // The arrangement is recomputed from the frame's size, so children get the lengths measured
    // for exactly this frame.
    const StackArrangement arrangement = arrange(node, frame.size, environment);
    std::vector<PlacedView> children;
    double cursor = vertical ? frame.y() : frame.x();
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        // Infinite lengths left in the arrangement become the frame's lengths here.
        const Size size = bounded(arrangement.sizes[i], frame.size);
        // Each slot spans the frame's full cross length. The stack's alignment applies only across
        // the axis, since a slot is exactly as long as its child.
        Rect slot = vertical ? Rect(frame.x(), cursor, frame.width(), size.height)
                             : Rect(cursor, frame.y(), size.width, frame.height());
        Alignment alignment;
        alignment.horizontal = vertical ? node.alignment.horizontal : HorizontalAlignment::leading;
        alignment.vertical = vertical ? VerticalAlignment::top : node.alignment.vertical;
        const Size childSize = vertical ? Size{std::min(size.width, frame.width()), size.height}
                                        : Size{size.width, std::min(size.height, frame.height())};
        children.push_back(
            place(node.children[i].node(), aligned(childSize, slot, alignment), environment));
        // The cursor advances by each child's length plus spacing. If the arrangement is longer
        // than the frame, later children run past its end.
        cursor += along(size, vertical) + arrangement.spacing;
    }
    return children;
}

PlacedView place(const ViewNode& node, const Rect& frame, const ViewEnvironment& inherited) {
    PlacedView placed;
    placed.node = &node;
    placed.frame = frame;
    // Children are placed and measured in this node's environment, so an environment or text
    // node's settings reach everything below it.
    placed.environment = inherited.with(node);
    const ViewEnvironment& environment = placed.environment;
    switch (node.kind) {
        case Kind::vstack:
        case Kind::hstack:
            placed.children = placeStack(node, frame, environment);
            break;
        case Kind::zstack:
            for (const auto& child : node.children) {
                // Each zstack child is measured against the whole frame and aligned by the node's
                // alignment. It may stick out of the frame.
                const Size size =
                    bounded(sizeThatFits(child.node(), frame.size, environment), frame.size);
                placed.children.push_back(
                    place(child.node(), aligned(size, frame, node.alignment), environment));
            }
            break;
        case Kind::padding: {
            // The inset frame's sides are floored at 0 when the insets exceed the frame.
            const Rect inner(
                frame.x() + node.insets.leading, frame.y() + node.insets.top,
                std::max(0.0, frame.width() - node.insets.leading - node.insets.trailing),
                std::max(0.0, frame.height() - node.insets.top - node.insets.bottom));
            placed.children.push_back(place(node.children[0].node(), inner, environment));
            break;
        }
        case Kind::frame: {
            const ViewNode& child = node.children[0].node();
            const Size size = bounded(sizeThatFits(child, frame.size, environment), frame.size);
            // The child's size is clamped to the frame before alignment, so a frame never lets its
            // child overflow.
            const Size fitted{std::min(size.width, frame.width()),
                              std::min(size.height, frame.height())};
            placed.children.push_back(
                place(child, aligned(fitted, frame, node.alignment), environment));
            break;
        }
        case Kind::background:
        case Kind::overlay:
        case Kind::mask: {
            // The content (first child) gets the whole frame. The second child is sized and
            // aligned within that same frame. These kinds need two children.
            placed.children.push_back(place(node.children[0].node(), frame, environment));
            const ViewNode& extra = node.children[1].node();
            // A background or mask takes the content's environment but not its text settings.
            const Size size = bounded(sizeThatFits(extra, frame.size, inherited), frame.size);
            placed.children.push_back(
                place(extra, aligned(size, frame, node.alignment), inherited));
            break;
        }
        case Kind::clip:
        case Kind::opacity:
        case Kind::blur:
        case Kind::environment:
        case Kind::ignoresSafeArea:
        case Kind::identified:
        case Kind::link:
            // Wrapping kinds give their only child the same frame. Drawing applies their effect.
            placed.children.push_back(place(node.children[0].node(), frame, environment));
            break;
        case Kind::spacer:
        case Kind::text:
        case Kind::image:
        case Kind::symbol:
        case Kind::color:
        case Kind::gradient:
            break;
    }
    return placed;
}

}  // namespace

ViewEnvironment ViewEnvironment::with(const ViewNode& node) const {
    // Only environment, text and symbol nodes change anything. Every other node passes the
    // inherited environment through unchanged.
    if (node.kind != Kind::environment && node.kind != Kind::text && node.kind != Kind::symbol) {
        return *this;
    }
    ViewEnvironment result = *this;
    // Each setting the node gives overrides the inherited one; settings it leaves unset are
    // inherited.
    if (node.font) {
        result.font = *node.font;
    }
    if (node.color) {
        result.foregroundColor = *node.color;
    }
    if (node.lineLimit) {
        result.lineLimit = *node.lineLimit;
    }
    if (node.tightening) {
        result.tightening = *node.tightening;
    }
    if (node.monospacedDigits) {
        result.monospacedDigits = *node.monospacedDigits;
    }
    return result;
}

graphics::Font ViewEnvironment::resolvedFont() const {
    // A named font is used when the lookup succeeds. Otherwise, or with no name, the system font
    // of the same size and weight is used, in its monospaced-digit variant when that flag is set.
    if (font.name) {
        if (auto named = graphics::Font::named(*font.name, font.size)) {
            return *named;
        }
    }
    return monospacedDigits ? graphics::Font::monospacedDigitSystemFont(font.size, font.weight)
                            : graphics::Font::systemFont(font.size, font.weight);
}

Size sizeThatFits(const ViewNode& node, Size proposal, const ViewEnvironment& inherited) {
    const ViewEnvironment environment = inherited.with(node);
    switch (node.kind) {
        case Kind::vstack:
        case Kind::hstack:
            return arrange(node, proposal, environment).size;
        case Kind::zstack:
            return zstackSize(node, proposal, environment);
        case Kind::spacer:
        case Kind::color:
        case Kind::gradient:
            return proposal;
        case Kind::text:
            // Text wraps to the proposed width; the proposed height is not used.
            return textSize(node.text, environment, proposal.width);
        case Kind::symbol: {
            // A symbol is a square scaled from the font size: 17 gives ceil(18.7) = 19.
            const double side = std::ceil(environment.font.size * 1.1);
            return {side, side};
        }
        case Kind::image:
            return imageSize(node, proposal);
        case Kind::padding: {
            const Insets& in = node.insets;
            // The child is offered the proposal minus the insets, floored at 0, and the insets are
            // added back to its answer. An unbounded side stays unbounded.
            const Size inner =
                sizeThatFits(node.children[0].node(),
                             {std::max(0.0, proposal.width - in.leading - in.trailing),
                              std::max(0.0, proposal.height - in.top - in.bottom)},
                             environment);
            return {inner.width + in.leading + in.trailing, inner.height + in.top + in.bottom};
        }
        case Kind::frame:
            return frameSize(node, proposal, environment);
        case Kind::background:
        case Kind::overlay:
        case Kind::mask:
        case Kind::clip:
        case Kind::opacity:
        case Kind::blur:
        case Kind::environment:
        case Kind::ignoresSafeArea:
        case Kind::identified:
        case Kind::link:
            return sizeThatFits(node.children[0].node(), proposal, environment);
    }
    // Reached only for a kind value outside the listed cases.
    return {0, 0};
}

PlacedView layOut(const View& root, Size size) {
    // The root fills a frame at the origin and starts from the default environment: system font at
    // 17, black, no line limit.
    return place(root.node(), Rect({0, 0}, size), ViewEnvironment{});
}

}  // namespace platform::widgetkit
