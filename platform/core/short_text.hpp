#pragma once

#include <cstddef>
#include <cstring>

namespace platform::core {

/// Whether the `size` bytes at `a` and `b` are the same, for the short texts of hot loops
/// (keys, codes, region names). Two fixed-size compares that overlap in the middle read
/// exactly the texts' bytes and compile to a few loads, where a general compare calls memcmp
/// and a loop compares a byte at a time.
[[gnu::always_inline]] inline bool sameShortText(const char* a, const char* b, std::size_t size) {
    if (size >= 8) {
        if (size > 16) {
            if (size > 32) {
                return std::memcmp(a, b, size) == 0;
            }
            return std::memcmp(a, b, 16) == 0 && std::memcmp(a + size - 16, b + size - 16, 16) == 0;
        }
        return std::memcmp(a, b, 8) == 0 && std::memcmp(a + size - 8, b + size - 8, 8) == 0;
    }
    if (size >= 4) {
        return std::memcmp(a, b, 4) == 0 && std::memcmp(a + size - 4, b + size - 4, 4) == 0;
    }
    if (size >= 2) {
        return std::memcmp(a, b, 2) == 0 && std::memcmp(a + size - 2, b + size - 2, 2) == 0;
    }
    return size == 0 || a[0] == b[0];
}

}  // namespace platform::core
