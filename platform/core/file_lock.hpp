#pragma once

#include <string>

namespace platform::core {

/// An exclusive advisory lock on "<folder>/.<file>.lock" beside `path`, held for the object's
/// life: processes that share a file take it while they read, merge and replace the file, so
/// that none drops what another wrote meanwhile. Without a lock file (a read-only folder) the
/// holder goes on unlocked, and its write then fails by itself.
class FileLock {
  public:
    /// Whether the lock makes the file's folder when it is missing.
    enum class Folder { make, mustExist };

    explicit FileLock(const std::string& path, Folder folder = Folder::make);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace platform::core
