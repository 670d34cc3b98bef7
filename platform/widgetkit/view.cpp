/*
 * Builds every View as an immutable ViewNode held by a shared pointer, so a view used in several
 * places shares one node and no modifier alters the view it is called on. Factories make a fresh
 * node. Layout, drawing and identity modifiers go through wrapped, which puts the current view
 * first among the new node's children. Text and image properties go through changed, which copies
 * a leaf or wraps any other view in an environment node.
 */
#include "platform/widgetkit/view.hpp"

#include <iterator>

namespace platform::widgetkit {

namespace {

using Kind = ViewNode::Kind;

// Text and symbol nodes take text properties on themselves rather than through an environment.
bool isTextLeaf(Kind kind) {
    return kind == Kind::text || kind == Kind::symbol;
}

ViewNode nodeOf(Kind kind) {
    ViewNode node;
    node.kind = kind;
    return node;
}

/// A node that carries a string: a text, a symbol's name, an id or a link.
ViewNode textNode(Kind kind, std::string text) {
    ViewNode node = nodeOf(kind);
    node.text = std::move(text);
    return node;
}

/// A clip, opacity or blur node.
ViewNode amountNode(Kind kind, double amount) {
    ViewNode node = nodeOf(kind);
    node.amount = amount;
    return node;
}

/// A background, overlay or mask node: `view` goes after the content.
ViewNode secondViewNode(Kind kind, View view, Alignment alignment) {
    // The second view is the only child here; wrapped later puts the content in front of it.
    ViewNode node = nodeOf(kind);
    node.alignment = alignment;
    node.children.push_back(std::move(view));
    return node;
}

ViewNode stackNode(Kind kind, std::vector<View> children, std::optional<double> spacing) {
    ViewNode node = nodeOf(kind);
    node.children = std::move(children);
    node.spacing = spacing;
    return node;
}

}  // namespace

View View::made(ViewNode node) {
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

// For example, text.background(color) gives a background node whose children are [text, color].
View View::wrapped(ViewNode node) const {
    // The content comes first, then any background, overlay or mask given.
    std::vector<View> children;
    children.reserve(node.children.size() + 1);
    // Shares the current node rather than copying it.
    children.push_back(View(node_));
    std::move(node.children.begin(), node.children.end(), std::back_inserter(children));
    node.children = std::move(children);
    return made(std::move(node));
}

template <class Change>
View View::changed(Change change, bool leafOnly) const {
    // With leafOnly set, the node is copied whatever its kind, so resizable() on a stack sets the
    // flag on the stack's own copy. Text properties copy texts, symbols and also images; any other
    // view gets an environment around it.
    if (leafOnly || isTextLeaf(node_->kind) || node_->kind == Kind::image) {
        // The copy's children are the same shared views, so only this one node is duplicated.
        ViewNode copy = *node_;
        change(copy);
        return made(std::move(copy));
    }
    // Only the changed field is set in the environment, and every other one stays none. Chaining
    // font then foregroundColor on a stack therefore nests two environment nodes.
    ViewNode environment = nodeOf(Kind::environment);
    change(environment);
    return wrapped(std::move(environment));
}

View View::vstack(std::vector<View> children, HorizontalAlignment alignment,
                  std::optional<double> spacing) {
    ViewNode node = stackNode(Kind::vstack, std::move(children), spacing);
    // Only the horizontal alignment is set; the vertical one stays center.
    node.alignment.horizontal = alignment;
    return made(std::move(node));
}

View View::hstack(std::vector<View> children, VerticalAlignment alignment,
                  std::optional<double> spacing) {
    ViewNode node = stackNode(Kind::hstack, std::move(children), spacing);
    node.alignment.vertical = alignment;
    return made(std::move(node));
}

View View::zstack(std::vector<View> children, Alignment alignment) {
    ViewNode node = stackNode(Kind::zstack, std::move(children), std::nullopt);
    node.alignment = alignment;
    return made(std::move(node));
}

View View::spacer() {
    return made(nodeOf(Kind::spacer));
}

View View::text(std::string text) {
    return made(textNode(Kind::text, std::move(text)));
}

View View::image(std::optional<graphics::Image> image, std::string name) {
    ViewNode node = textNode(Kind::image, std::move(name));
    // A missing image still keeps its name in the node.
    node.image = std::move(image);
    return made(std::move(node));
}

View View::symbol(std::string name) {
    return made(textNode(Kind::symbol, std::move(name)));
}

View View::color(graphics::Color color) {
    ViewNode node = nodeOf(Kind::color);
    // This is the same field that foregroundColor sets on a leaf.
    node.color = std::move(color);
    return made(std::move(node));
}

View View::linearGradient(graphics::Gradient gradient, UnitPoint start, UnitPoint end) {
    ViewNode node = nodeOf(Kind::gradient);
    node.gradient = std::move(gradient);
    node.start = start;
    node.end = end;
    return made(std::move(node));
}

View View::font(FontSpec font) const {
    return changed([&](ViewNode& node) { node.font = font; }, false);
}

View View::foregroundColor(graphics::Color color) const {
    return changed([&](ViewNode& node) { node.color = color; }, false);
}

View View::lineLimit(int lines) const {
    return changed([&](ViewNode& node) { node.lineLimit = lines; }, false);
}

View View::allowsTightening(bool allows) const {
    return changed([&](ViewNode& node) { node.tightening = allows; }, false);
}

View View::monospacedDigit() const {
    // Only ever sets true; nothing here turns it off.
    return changed([&](ViewNode& node) { node.monospacedDigits = true; }, false);
}

View View::resizable() const {
    return changed([](ViewNode& node) { node.resizable = true; }, true);
}

View View::aspectRatio(ContentMode mode) const {
    return changed([&](ViewNode& node) { node.contentMode = mode; }, true);
}

View View::padding(Insets insets) const {
    ViewNode node = nodeOf(Kind::padding);
    node.insets = insets;
    return wrapped(std::move(node));
}

View View::frame(std::optional<double> width, std::optional<double> height,
                 Alignment alignment) const {
    // Fixed sizes and maxima share the width and height fields, and bounds false tells them apart.
    return frame(width, height, alignment, false);
}

View View::frame(std::optional<double> maxWidth, std::optional<double> maxHeight,
                 Alignment alignment, bool bounds) const {
    ViewNode node = nodeOf(Kind::frame);
    node.width = maxWidth;
    node.height = maxHeight;
    node.alignment = alignment;
    node.bounds = bounds;
    return wrapped(std::move(node));
}

View View::ignoresSafeArea() const {
    return wrapped(nodeOf(Kind::ignoresSafeArea));
}

View View::background(View background, Alignment alignment) const {
    return wrapped(secondViewNode(Kind::background, std::move(background), alignment));
}

View View::overlay(View overlay, Alignment alignment) const {
    return wrapped(secondViewNode(Kind::overlay, std::move(overlay), alignment));
}

View View::clipRounded(double cornerRadius) const {
    return wrapped(amountNode(Kind::clip, cornerRadius));
}

View View::opacity(double opacity) const {
    return wrapped(amountNode(Kind::opacity, opacity));
}

View View::blur(double radius) const {
    return wrapped(amountNode(Kind::blur, radius));
}

View View::mask(View mask) const {
    // The mask is always centred, with the default alignment.
    return wrapped(secondViewNode(Kind::mask, std::move(mask), {}));
}

View View::id(std::string identifier) const {
    // The identifier and, below, the link are stored in the text field, as a text's string is.
    return wrapped(textNode(Kind::identified, std::move(identifier)));
}

View View::widgetURL(std::string url) const {
    return wrapped(textNode(Kind::link, std::move(url)));
}

}  // namespace platform::widgetkit
