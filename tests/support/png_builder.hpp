#pragma once

#include <string>

namespace riri::testing {

/// A valid black PNG of `width` x `height` pixels at one bit a pixel: a few kilobytes that
/// decode to four bytes a pixel.
std::string makeBlankPng(int width, int height);

/// makeBlankPng's file with its compressed rows replaced by bytes that are none, every
/// checksum made right again: whole by its structure, yet it does not decode.
std::string makeUndecodablePng(int width, int height);

}  // namespace riri::testing
