#pragma once

#include <string>

namespace platform::core {

/// The shortest decimal text that reads back as the same value, always with a point and at
/// least one digit after it: 2 -> "2.0", 12 -> "12.0", 0.7 -> "0.7", -0.0 -> "-0.0".
/// - Values whose shortest digits start below 0.0001 in magnitude take the exponent form
///   ("1e-05", "1.5e-07"), as do values above 2^53 (2^24 for a float), where a long run of
///   integer digits would suggest precision that the value does not have ("1e+16").
/// - Not-a-number is "nan"; the infinities are "inf" and "-inf".
std::string shortestDecimalText(double value);
/// The same for a 32-bit float, using the float's own shortest digits (0.7f -> "0.7").
std::string shortestDecimalText(float value);

}  // namespace platform::core
