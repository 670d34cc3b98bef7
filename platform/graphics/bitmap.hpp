#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// An 8-bit RGBA pixel buffer (bytes in the order R, G, B, A; colour premultiplied by
/// alpha), rows top to bottom without padding: for code that reads or edits pixels.
class Bitmap {
  public:
    using Pixel = std::array<std::uint8_t, 4>;

    /// A transparent bitmap; sizes below 1 give an empty bitmap.
    Bitmap(int width, int height);
    /// The image's pixels (its size in pixels).
    static Bitmap fromImage(const Image& image);
    /// None for an empty bitmap.
    std::optional<Image> toImage(double scale = 1.0) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return data_.empty(); }
    std::vector<std::uint8_t>& data() { return data_; }
    const std::vector<std::uint8_t>& data() const { return data_; }

    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel value);

  private:
    std::size_t offset(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> data_;
};

}  // namespace platform::graphics
