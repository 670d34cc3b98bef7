#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/user_interface_style.hpp"

namespace platform::graphics {

/// Red, green, blue and alpha, each in 0...1, not premultiplied.
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// A colour with a light and a dark value (equal for a fixed colour) and, for catalogue and
/// system colours, the name it was made from, kept so that dumps and tests can name it.
class Color {
  public:
    /// Opaque black.
    Color() = default;
    Color(double red, double green, double blue, double alpha = 1.0);
    explicit Color(Rgba rgba) : light_(rgba), dark_(rgba) {}
    /// A colour that resolves to `light` or `dark` by the interface style.
    static Color dynamic(Rgba light, Rgba dark, std::optional<std::string> name = std::nullopt);
    static Color white(double white, double alpha = 1.0);

    /// A colour of the application's catalogue (resources/colors.json); none when the
    /// catalogue has no such name.
    static std::optional<Color> named(std::string_view name);
    /// "#RRGGBB" or "#RRGGBBAA"; none when malformed.
    static std::optional<Rgba> parseHex(std::string_view hex);

    // Fixed colours.
    static Color black() { return Color(0, 0, 0, 1).withName("black"); }
    static Color white() { return Color(1, 1, 1, 1).withName("white"); }
    static Color clear() { return Color(0, 0, 0, 0).withName("clear"); }
    static Color red() { return Color(1, 0, 0, 1).withName("red"); }
    static Color green() { return Color(0, 1, 0, 1).withName("green"); }
    static Color blue() { return Color(0, 0, 1, 1).withName("blue"); }
    static Color gray() { return Color(0.5, 0.5, 0.5, 1).withName("gray"); }
    static Color darkGray() { return Color(1.0 / 3, 1.0 / 3, 1.0 / 3, 1).withName("darkGray"); }
    static Color lightGray() { return Color(2.0 / 3, 2.0 / 3, 2.0 / 3, 1).withName("lightGray"); }
    static Color orange() { return Color(1, 0.5, 0, 1).withName("orange"); }
    static Color purple() { return Color(0.5, 0, 0.5, 1).withName("purple"); }
    static Color yellow() { return Color(1, 1, 0, 1).withName("yellow"); }
    static Color brown() { return Color(0.6, 0.4, 0.2, 1).withName("brown"); }

    // System colours, which differ between light and dark.
    static Color systemRed();
    static Color systemOrange();
    static Color systemYellow();
    static Color systemGreen();
    static Color systemTeal();
    static Color systemBlue();
    static Color systemIndigo();
    static Color systemPurple();
    static Color systemPink();
    static Color systemGray();
    static Color systemGray6();
    static Color systemBrown();
    static Color label();
    static Color secondaryLabel();
    static Color tertiaryLabel();
    static Color link();
    static Color separator();
    static Color systemBackground();
    static Color secondarySystemBackground();
    static Color systemGroupedBackground();

    /// The value for an interface style (unspecified counts as light).
    Rgba resolved(UserInterfaceStyle style) const;
    /// The value for the current trait collection's style.
    Rgba resolved() const;
    const Rgba& lightValue() const { return light_; }
    const Rgba& darkValue() const { return dark_; }
    bool isDynamic() const { return !(light_ == dark_); }

    const std::optional<std::string>& name() const { return name_; }
    Color withName(std::string name) const;
    /// The same colour with another alpha in both styles; the result has no name.
    Color withAlphaComponent(double alpha) const;

    /// "#RRGGBBAA" of the value for `style`.
    std::string hexString(UserInterfaceStyle style = UserInterfaceStyle::light) const;
    /// The name when there is one, else the light value as "#RRGGBBAA" (for dumps).
    std::string description() const;

    /// Same values in both styles (names are labels, not part of the value).
    friend bool operator==(const Color& a, const Color& b) {
        return a.light_ == b.light_ && a.dark_ == b.dark_;
    }

  private:
    Rgba light_{};
    Rgba dark_{};
    std::optional<std::string> name_;
};

}  // namespace platform::graphics
