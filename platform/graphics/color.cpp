/*
 * Makes colours as a pair of light and dark Rgba values plus an optional name, and picks one of
 * the pair by interface style. Fixed colours keep both values equal; the system colours go through
 * the helper system, which builds a dynamic colour named after its function. resolved() without a
 * style reads the current trait collection, and hexString and description turn a value into text
 * for dumps. named() looks the name up in the shared colour catalogue.
 */
#include "platform/graphics/color.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/graphics/color_catalog.hpp"
#include "platform/graphics/trait_collection.hpp"

namespace platform::graphics {
namespace {

// Turns 0...255 channels into the 0...1 range of Rgba; alpha is passed already in 0...1.
Rgba rgb255(int r, int g, int b, double a = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

Color system(const char* name, Rgba light, Rgba dark) {
    return Color::dynamic(light, dark, std::string(name));
}

// Clamping first keeps every result in 0...255, so it always prints as two hex digits; 0.5 gives
// 127.5, which rounds away from zero to 128.
int toByte(double component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

}  // namespace

Color::Color(double red, double green, double blue, double alpha)
    : light_{red, green, blue, alpha}, dark_{red, green, blue, alpha} {}

Color Color::dynamic(Rgba light, Rgba dark, std::optional<std::string> name) {
    Color color;
    color.light_ = light;
    color.dark_ = dark;
    color.name_ = std::move(name);
    return color;
}

Color Color::white(double white, double alpha) {
    return Color(white, white, white, alpha);
}

std::optional<Color> Color::named(std::string_view name) {
    return ColorCatalog::shared().color(name);
}

std::optional<Rgba> Color::parseHex(std::string_view hex) {
    // Only a leading '#' is accepted; the size check below then rejects any length but six or
    // eight digits.
    if (hex.empty() || hex.front() != '#') {
        return std::nullopt;
    }
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) {
        return std::nullopt;
    }
    double components[4] = {0, 0, 0, 1};
    // Six digits fill three components and leave alpha at 1; eight fill all four. Example:
    // "#FF800080" gives red 1, green 128/255, blue 0 and alpha 128/255.
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const char* first = hex.data() + 2 * i;
        unsigned byte = 0;
        const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
        // Both characters must be hex digits: from_chars failing or stopping after one rejects the
        // whole string.
        if (error != std::errc() || end != first + 2) {
            return std::nullopt;
        }
        components[i] = byte / 255.0;
    }
    return Rgba{components[0], components[1], components[2], components[3]};
}

Color Color::systemRed() {
    return system("systemRed", rgb255(255, 59, 48), rgb255(255, 69, 58));
}
Color Color::systemOrange() {
    // The light variant is the darker orange of raised contrast: magnitudes drawn in it on
    // white rows must stay readable (3.4:1 rather than 2.2:1).
    return system("systemOrange", rgb255(214, 110, 0), rgb255(255, 159, 10));
}
Color Color::systemYellow() {
    return system("systemYellow", rgb255(255, 204, 0), rgb255(255, 214, 10));
}
Color Color::systemGreen() {
    return system("systemGreen", rgb255(52, 199, 89), rgb255(48, 209, 88));
}
Color Color::systemTeal() {
    return system("systemTeal", rgb255(48, 176, 199), rgb255(64, 200, 224));
}
Color Color::systemBlue() {
    return system("systemBlue", rgb255(0, 122, 255), rgb255(10, 132, 255));
}
Color Color::systemIndigo() {
    return system("systemIndigo", rgb255(88, 86, 214), rgb255(94, 92, 230));
}
Color Color::systemPurple() {
    return system("systemPurple", rgb255(175, 82, 222), rgb255(191, 90, 242));
}
Color Color::systemPink() {
    return system("systemPink", rgb255(255, 45, 85), rgb255(255, 55, 95));
}
Color Color::systemGray() {
    return system("systemGray", rgb255(142, 142, 147), rgb255(142, 142, 147));
}
Color Color::systemGray6() {
    return system("systemGray6", rgb255(242, 242, 247), rgb255(28, 28, 30));
}
Color Color::systemBrown() {
    return system("systemBrown", rgb255(162, 132, 94), rgb255(172, 142, 104));
}
Color Color::label() {
    return system("label", rgb255(0, 0, 0), rgb255(255, 255, 255));
}
Color Color::secondaryLabel() {
    return system("secondaryLabel", rgb255(60, 60, 67, 0.6), rgb255(235, 235, 245, 0.6));
}
Color Color::tertiaryLabel() {
    return system("tertiaryLabel", rgb255(60, 60, 67, 0.3), rgb255(235, 235, 245, 0.3));
}
Color Color::link() {
    return system("link", rgb255(0, 122, 255), rgb255(9, 132, 255));
}
Color Color::separator() {
    return system("separator", rgb255(60, 60, 67, 0.29), rgb255(84, 84, 88, 0.6));
}
Color Color::systemBackground() {
    return system("systemBackground", rgb255(255, 255, 255), rgb255(0, 0, 0));
}
Color Color::secondarySystemBackground() {
    return system("secondarySystemBackground", rgb255(242, 242, 247), rgb255(28, 28, 30));
}
Color Color::systemGroupedBackground() {
    return system("systemGroupedBackground", rgb255(242, 242, 247), rgb255(0, 0, 0));
}

Rgba Color::resolved(UserInterfaceStyle style) const {
    // Any style other than dark, unspecified included, yields the light value.
    return style == UserInterfaceStyle::dark ? dark_ : light_;
}

Rgba Color::resolved() const {
    return resolved(TraitCollection::current().userInterfaceStyle);
}

Color Color::withName(std::string name) const {
    Color copy = *this;
    copy.name_ = std::move(name);
    return copy;
}

Color Color::withAlphaComponent(double alpha) const {
    Color copy = *this;
    // Both values take the new alpha and the name is dropped, so a dump shows the hex value rather
    // than the name of the colour it came from.
    copy.light_.alpha = alpha;
    copy.dark_.alpha = alpha;
    copy.name_.reset();
    return copy;
}

std::string Color::hexString(UserInterfaceStyle style) const {
    const Rgba v = resolved(style);
    // Nine characters plus the terminating null: '#' and four two-digit bytes, two digits each
    // because toByte stays in 0...255.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", toByte(v.red), toByte(v.green),
                  toByte(v.blue), toByte(v.alpha));
    return text;
}

std::string Color::description() const {
    return name_ ? *name_ : hexString();
}

}  // namespace platform::graphics
