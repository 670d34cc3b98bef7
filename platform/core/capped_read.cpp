/*
 * Reads a descriptor to its end while refusing more than a byte limit, for a named file or for
 * standard input given as "-". Results use FileRead and its failure kinds, without identity.
 * describeReadFailure turns a failure into log text and names the limit when the input was too
 * large.
 */
#include "platform/core/capped_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform::core {

FileRead readDescriptorUpTo(int fd, std::size_t maxBytes, std::size_t expectedBytes) {
    FileRead result;
    std::string contents;
    // Reserving the smaller value keeps a wrong or huge expected size from allocating past the
    // limit.
    contents.reserve(std::min(expectedBytes, maxBytes));
    // Left uncleared: reads fill what is used, and clearing would touch all 16 pages.
    std::array<char, 65536> buffer;
    while (true) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.failure = FileReadFailure::unreadable;
            return result;
        }
        if (count == 0) {
            break;
        }
        // Comparing against the room left cannot overflow, because contents never exceeds
        // maxBytes. For example, with limit 100 and 90 bytes read, a chunk of 11 is refused. A
        // file exactly at the limit still passes.
        if (static_cast<std::size_t>(count) > maxBytes - contents.size()) {
            result.failure = FileReadFailure::tooLarge;
            return result;
        }
        contents.append(buffer.data(), static_cast<std::size_t>(count));
    }
    result.contents = std::move(contents);
    return result;
}

FileRead readInputUpTo(const std::string& path, std::size_t maxBytes) {
    if (path == "-") {
        // Standard input is read but never closed here.
        return readDescriptorUpTo(STDIN_FILENO, maxBytes);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        FileRead result;
        result.failure = errno == ENOENT ? FileReadFailure::missing : FileReadFailure::unreadable;
        return result;
    }
    auto result = readDescriptorUpTo(fd, maxBytes);
    ::close(fd);
    return result;
}

std::string describeReadFailure(FileReadFailure failure, std::size_t maxBytes) {
    if (failure == FileReadFailure::tooLarge) {
        return "larger than the limit of " + std::to_string(maxBytes) + " bytes";
    }
    // Other failures reuse the shared short texts, with no limit named.
    return std::string(fileReadFailureText(failure));
}

}  // namespace platform::core
