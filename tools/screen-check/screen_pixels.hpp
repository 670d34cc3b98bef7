#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace riri::screencheck {

/// An opaque colour as drawn on screen, 0-255 a channel.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// The WCAG contrast ratio of two colours: 1 (same) to 21 (black on white).
double contrastRatio(const Rgb& a, const Rgb& b);

/// A screen's picture: its pixels and how many of them make a point.
class ScreenPixels {
  public:
    ScreenPixels(int width, int height, double scale, const Rgb& fill = {255, 255, 255});
    /// The PNG a shot wrote, at the scale its width gives over the screen's width in points.
    static std::optional<ScreenPixels> fromPNG(const std::filesystem::path& path,
                                               double screenWidthInPoints);

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    const Rgb& at(int x, int y) const { return pixels_[index(x, y)]; }
    /// Paints a rectangle given in points (fixtures).
    void fill(double x, double y, double w, double h, const Rgb& color);

    /// How far what is drawn in a rectangle (in points) stands out from its background: the
    /// background is the colour most of the rectangle shows, and the ratio is that of the
    /// pixel farthest from it. None for a rectangle not wholly on screen.
    std::optional<double> contrastIn(double x, double y, double w, double h) const;

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    double scale_;
    std::vector<Rgb> pixels_;
};

}  // namespace riri::screencheck
