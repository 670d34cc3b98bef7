#pragma once

#include <mutex>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// An opaque or premultiplied picture at half its size in each direction, each pixel the mean
/// of the two by two it covers (the last row or column of an odd side stands for itself).
Image halvedImage(const Image& picture);

/// A picture with copies at a half, a quarter, ... of its size, each made from the next larger
/// one when first asked for. A picture shown at a fraction of its pixels is drawn from the
/// copy just larger than the size shown: a filter over every pixel of the full picture costs
/// many times more, and gives almost the same pixels.
class ImagePyramid {
  public:
    explicit ImagePyramid(Image picture) : full_(std::move(picture)) {}
    ImagePyramid(const ImagePyramid&) = delete;
    ImagePyramid& operator=(const ImagePyramid&) = delete;

    const Image& full() const { return full_; }
    /// The smallest copy at least `pixelWidth` pixels wide, or the picture itself when it is no
    /// wider. Safe to call from several threads.
    Image forWidth(double pixelWidth) const;

  private:
    const Image full_;
    mutable std::mutex mutex_;
    /// Each copy half the one before, the first half the picture.
    mutable std::vector<Image> halves_;
};

}  // namespace platform::graphics
