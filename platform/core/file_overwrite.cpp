/*
 * Writes bytes over a file in place and then cuts it to their length.
 */
#include "platform/core/file_overwrite.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::core {

bool overwriteFile(const std::string& path, std::string_view bytes) {
    // Without O_TRUNC, an existing file keeps its blocks until ftruncate below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    for (std::string_view rest = bytes; ok && !rest.empty();) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            ok = errno == EINTR;
            continue;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // This drops an older, longer tail. For example, 40 bytes written over a 100-byte file removes
    // bytes 40 to 99.
    ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace platform::core
