#include "platform/core/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <utility>

namespace platform::core {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    /// Closes now and reports whether the close succeeded (a late write error shows here).
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void syncDirectory(const std::string& directory) {
    // Makes the rename itself durable; a failure here does not undo the replacement.
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

FileIdentity identityOf(const struct stat& info) {
    auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 +
               static_cast<std::int64_t>(time.tv_nsec);
    };
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::int64_t>(info.st_size);
    identity.modifiedNanoseconds = nanoseconds(info.st_mtim);
    identity.changedNanoseconds = nanoseconds(info.st_ctim);
    return identity;
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return identityOf(info);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        return false;
    }
    std::filesystem::path target(path);
    std::string directory = target.parent_path().string();
    if (directory.empty()) {
        directory = ".";
    }
    // mkostemp fills in the X's of the name in place.
    std::string temporary = directory + "/." + target.filename().string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return false;
    }
    bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncDirectory(directory);
    return true;
}

std::string_view fileReadFailureText(FileReadFailure failure) {
    switch (failure) {
        case FileReadFailure::none:
            return "read";
        case FileReadFailure::missing:
            return "missing";
        case FileReadFailure::notRegularFile:
            return "not a regular file";
        case FileReadFailure::tooLarge:
            return "larger than the limit";
        case FileReadFailure::unreadable:
            return "unreadable";
    }
    return "unreadable";
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one for ever.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.failure = errno == ENOENT ? FileReadFailure::missing : FileReadFailure::unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.failure = FileReadFailure::unreadable;
        return result;
    }
    result.identity = identityOf(info);
    if (!S_ISREG(info.st_mode)) {
        result.failure = FileReadFailure::notRegularFile;
        return result;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.failure = FileReadFailure::tooLarge;
        return result;
    }
    std::string contents;
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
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
        if (static_cast<std::size_t>(count) > maxBytes - contents.size()) {
            result.failure = FileReadFailure::tooLarge;  // grew while being read
            return result;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    result.contents = std::move(contents);
    return result;
}

std::optional<std::string> readFileContents(const std::string& path, FileIdentity* identity) {
    auto read = readRegularFile(path, std::numeric_limits<std::size_t>::max());
    if (read.contents && identity != nullptr && read.identity) {
        *identity = *read.identity;
    }
    return std::move(read.contents);
}

}  // namespace platform::core
