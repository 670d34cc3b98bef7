#include "platform/core/file_lock.hpp"
#include "platform/core/paths.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform::core {

FileLock::FileLock(const std::string& path, Folder folder) {
    const std::filesystem::path file(path);
    const std::string lockPath =
        (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
    // The first writer of a file may come before its folder: the lock is taken all the same.
    if (folder == Folder::make) {
        makePrivateFolder(file.parent_path().string());
    }
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // also releases the lock
    }
}

}  // namespace platform::core
