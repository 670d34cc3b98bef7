#pragma once

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"

// Image operations shared by the screens. Each makes a new image and leaves the source
// alone; an operation on a source without pixels (an animation without frames) gives none.
namespace riri {

/// The source's shape filled with `color`: same size and scale, the source's alpha as mask.
std::optional<platform::graphics::Image> tinted(const platform::graphics::Image& source,
                                                const platform::graphics::Color& color);

/// The source drawn with `alpha` over transparency, same size and scale.
std::optional<platform::graphics::Image> withAlpha(const platform::graphics::Image& source,
                                                   double alpha);

/// An image of `size` points filled with `color`, at the main screen's scale; none for an
/// empty size.
std::optional<platform::graphics::Image> imageFromColor(const platform::graphics::Color& color,
                                                        platform::graphics::Size size);

/// The source at one pixel per point with every pixel's alpha replaced by 255 minus itself
/// (colour bytes unchanged): what was transparent becomes an opaque mask and the other way
/// round.
std::optional<platform::graphics::Image> invertedAlphaMask(const platform::graphics::Image& source);

/// The source at three times its size in points (one pixel per point), with the pixels
/// whose red, green and blue lie in 100...red, 100...green and 100...blue (0-255) replaced
/// by `color` inside the source's own shape; other pixels keep the source.
std::optional<platform::graphics::Image> maskingColorRange(const platform::graphics::Image& source,
                                                           const platform::graphics::Color& color,
                                                           double red, double green, double blue);

}  // namespace riri
