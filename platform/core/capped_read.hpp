#pragma once

#include <cstddef>
#include <string>

#include "platform/core/atomic_file.hpp"

namespace platform::core {

/// Reads `fd` to its end, keeping at most `maxBytes`: a source that offers more (a device
/// such as /dev/zero, a pipe fed without end) is refused as tooLarge once the cap is passed,
/// so it costs no more memory than the cap. Blocks as the descriptor does. `expectedBytes`
/// (a regular file's size) is reserved up front.
FileRead readDescriptorUpTo(int fd, std::size_t maxBytes, std::size_t expectedBytes = 0);

/// A file that the user names on a command line, of any kind (a regular file, a pipe, a
/// device), or standard input for "-", read with the cap above.
FileRead readInputUpTo(const std::string& path, std::size_t maxBytes);

/// "larger than the limit of <maxBytes> bytes", "missing", ... for an error message.
std::string describeReadFailure(FileReadFailure failure, std::size_t maxBytes);

}  // namespace platform::core
