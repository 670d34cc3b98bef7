#pragma once

#include <string>

namespace riri::testing {

/// A valid black PNG of `width` x `height` pixels at one bit a pixel: a few kilobytes that
/// decode to four bytes a pixel.
std::string makeBlankPng(int width, int height);

}  // namespace riri::testing
