#include "platform/widgetkit/view.hpp"

#include <iterator>

namespace platform::widgetkit {

namespace {

using Kind = ViewNode::Kind;

bool isTextLeaf(Kind kind) {
    return kind == Kind::text || kind == Kind::symbol;
}

}  // namespace

View View::wrapped(ViewNode node) const {
    // The content comes first, then any background, overlay or mask given.
    std::vector<View> children;
    children.reserve(node.children.size() + 1);
    children.push_back(View(node_));
    std::move(node.children.begin(), node.children.end(), std::back_inserter(children));
    node.children = std::move(children);
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

template <class Change>
View View::changed(Change change, bool leafOnly) const {
    if (leafOnly || isTextLeaf(node_->kind) || node_->kind == Kind::image) {
        ViewNode copy = *node_;
        change(copy);
        return View(std::make_shared<const ViewNode>(std::move(copy)));
    }
    ViewNode environment;
    environment.kind = Kind::environment;
    change(environment);
    return wrapped(std::move(environment));
}

View View::vstack(std::vector<View> children, HorizontalAlignment alignment,
                  std::optional<double> spacing) {
    ViewNode node;
    node.kind = Kind::vstack;
    node.children = std::move(children);
    node.alignment.horizontal = alignment;
    node.spacing = spacing;
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::hstack(std::vector<View> children, VerticalAlignment alignment,
                  std::optional<double> spacing) {
    ViewNode node;
    node.kind = Kind::hstack;
    node.children = std::move(children);
    node.alignment.vertical = alignment;
    node.spacing = spacing;
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::zstack(std::vector<View> children, Alignment alignment) {
    ViewNode node;
    node.kind = Kind::zstack;
    node.children = std::move(children);
    node.alignment = alignment;
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::spacer() {
    ViewNode node;
    node.kind = Kind::spacer;
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::text(std::string text) {
    ViewNode node;
    node.kind = Kind::text;
    node.text = std::move(text);
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::image(std::optional<graphics::Image> image, std::string name) {
    ViewNode node;
    node.kind = Kind::image;
    node.image = std::move(image);
    node.text = std::move(name);
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::symbol(std::string name) {
    ViewNode node;
    node.kind = Kind::symbol;
    node.text = std::move(name);
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::color(graphics::Color color) {
    ViewNode node;
    node.kind = Kind::color;
    node.color = std::move(color);
    return View(std::make_shared<const ViewNode>(std::move(node)));
}

View View::linearGradient(graphics::Gradient gradient, UnitPoint start, UnitPoint end) {
    ViewNode node;
    node.kind = Kind::gradient;
    node.gradient = std::move(gradient);
    node.start = start;
    node.end = end;
    return View(std::make_shared<const ViewNode>(std::move(node)));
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
    return changed([&](ViewNode& node) { node.monospacedDigits = true; }, false);
}

View View::resizable() const {
    return changed([](ViewNode& node) { node.resizable = true; }, true);
}

View View::aspectRatio(ContentMode mode) const {
    return changed([&](ViewNode& node) { node.contentMode = mode; }, true);
}

View View::padding(Insets insets) const {
    ViewNode node;
    node.kind = Kind::padding;
    node.insets = insets;
    return wrapped(std::move(node));
}

View View::frame(std::optional<double> width, std::optional<double> height,
                 Alignment alignment) const {
    ViewNode node;
    node.kind = Kind::frame;
    node.width = width;
    node.height = height;
    node.alignment = alignment;
    return wrapped(std::move(node));
}

View View::frame(std::optional<double> maxWidth, std::optional<double> maxHeight,
                 Alignment alignment, bool bounds) const {
    ViewNode node;
    node.kind = Kind::frame;
    node.width = maxWidth;
    node.height = maxHeight;
    node.alignment = alignment;
    node.bounds = bounds;
    return wrapped(std::move(node));
}

View View::ignoresSafeArea() const {
    ViewNode node;
    node.kind = Kind::ignoresSafeArea;
    return wrapped(std::move(node));
}

View View::background(View background, Alignment alignment) const {
    ViewNode node;
    node.kind = Kind::background;
    node.alignment = alignment;
    node.children.push_back(std::move(background));
    return wrapped(std::move(node));
}

View View::overlay(View overlay, Alignment alignment) const {
    ViewNode node;
    node.kind = Kind::overlay;
    node.alignment = alignment;
    node.children.push_back(std::move(overlay));
    return wrapped(std::move(node));
}

View View::clipRounded(double cornerRadius) const {
    ViewNode node;
    node.kind = Kind::clip;
    node.amount = cornerRadius;
    return wrapped(std::move(node));
}

View View::opacity(double opacity) const {
    ViewNode node;
    node.kind = Kind::opacity;
    node.amount = opacity;
    return wrapped(std::move(node));
}

View View::blur(double radius) const {
    ViewNode node;
    node.kind = Kind::blur;
    node.amount = radius;
    return wrapped(std::move(node));
}

View View::mask(View mask) const {
    ViewNode node;
    node.kind = Kind::mask;
    node.children.push_back(std::move(mask));
    return wrapped(std::move(node));
}

View View::id(std::string identifier) const {
    ViewNode node;
    node.kind = Kind::identified;
    node.text = std::move(identifier);
    return wrapped(std::move(node));
}

View View::widgetURL(std::string url) const {
    ViewNode node;
    node.kind = Kind::link;
    node.text = std::move(url);
    return wrapped(std::move(node));
}

}  // namespace platform::widgetkit
