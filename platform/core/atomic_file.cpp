#include "platform/core/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

#include "platform/core/capped_read.hpp"
#include "platform/core/log.hpp"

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
    int release() { return std::exchange(fd_, -1); }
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

/// A temporary older than this is abandoned whoever wrote it: a write of ours lasts
/// milliseconds. The age covers what the process id cannot: a writer that died whose id now
/// belongs to another process, and temporaries named before writers put their id in the name.
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

/// The six characters that mkostemp puts in place of "XXXXXX".
bool isUniqueSuffix(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

/// What the name of a possible temporary says: whether it is one, and its writer's id when
/// it carries one (0 otherwise).
struct TemporaryName {
    bool isTemporary = false;
    pid_t writer = 0;
};

/// The temporaries of one target are ".<name>.<writer's pid>.<6 characters>"; the older
/// ".<name>.<6 characters>" has no writer. `rest` is what follows ".<name>.".
TemporaryName parseTemporaryName(std::string_view rest) {
    if (isUniqueSuffix(rest)) {
        return {true, 0};
    }
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || !isUniqueSuffix(rest.substr(dot + 1))) {
        return {};
    }
    pid_t pid = 0;
    const auto digits = rest.substr(0, dot);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) {
        return {};  // also keeps pid 0 and negatives away from kill()
    }
    return {true, pid};
}

bool processIsGone(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

/// Removes the temporaries of `name` left in `directory` by writers that died before their
/// rename: those whose writer process is gone, and any older than kAbandonedAfterSeconds.
/// One of a live writer (this process included) is never touched, so its rename still finds
/// it. Costs one read of the folder per write, small beside the write's fsync.
void removeStaleTemporaries(const std::string& directory, const std::string& name) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(directory.c_str()), ::closedir);
    if (!folder) {
        return;
    }
    const std::string prefix = "." + name + ".";
    // File times are wall-clock times, so this compares with the system's time, not Clock.
    const std::time_t current = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() <= prefix.size() || entryName.substr(0, prefix.size()) != prefix) {
            continue;
        }
        const auto temporary = parseTemporaryName(entryName.substr(prefix.size()));
        if (!temporary.isTemporary) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(folder.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        const bool abandoned = current - info.st_mtim.tv_sec > kAbandonedAfterSeconds;
        if ((abandoned || (temporary.writer > 0 && processIsGone(temporary.writer))) &&
            ::unlinkat(::dirfd(folder.get()), entry->d_name, 0) == 0) {
            logInfo("files", "removed the stale temporary ", directory, "/", entryName);
        }
    }
}

/// The folder a file of `target` goes in ("." for a bare name).
std::string folderOf(const std::filesystem::path& target) {
    std::string folder = target.parent_path().string();
    return folder.empty() ? "." : folder;
}

/// The temporary, written part after part, flushed and renamed over `path`.
bool writePartsAtomically(const std::string& path, std::span<const std::string_view> parts,
                          const FileAttributes& attributes,
                          Durability durability = Durability::renamed) {
    if (path.empty()) {
        return false;
    }
    std::filesystem::path target(path);
    const std::string directory = folderOf(target);
    const std::string name = target.filename().string();
    removeStaleTemporaries(directory, name);
    // The process id lets a later writer tell a dead writer's temporary from a live one's;
    // mkostemp fills in the X's in place.
    std::string temporary = directory + "/." + name + "." + std::to_string(::getpid()) + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return false;
    }
    bool ok = true;
    for (const auto part : parts) {
        ok = ok && writeAll(fd.get(), part);
    }
    for (const auto& [attribute, value] : attributes) {
        const std::string key = "user." + attribute;
        ok = ok && ::fsetxattr(fd.get(), key.c_str(), value.data(), value.size(), 0) == 0;
    }
    ok = ok && (durability == Durability::none || ::fsync(fd.get()) == 0);
    ok = fd.close() && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (durability == Durability::renamed) {
        syncDirectory(directory);
    }
    return true;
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
    return writeFileAtomically(path, bytes, FileAttributes{});
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
    return writePartsAtomically(path, std::span(&bytes, 1), FileAttributes{}, durability);
}

bool writeFileAtomically(const std::string& path, std::span<const std::string_view> parts) {
    return writePartsAtomically(path, parts, FileAttributes{});
}

bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         const FileAttributes& attributes) {
    return writePartsAtomically(path, std::span(&bytes, 1), attributes);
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

namespace {

/// Opens without blocking: opening a FIFO without a writer would otherwise wait for one for
/// ever.
FileDescriptor openForReading(const std::string& path) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

FileRead readOpenRegularFile(const FileDescriptor& fd, std::size_t maxBytes) {
    FileRead result;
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
    // The size was checked; the read is capped too, so a file that grows meanwhile is refused.
    auto read = readDescriptorUpTo(fd.get(), maxBytes, static_cast<std::size_t>(info.st_size));
    read.identity = result.identity;
    return read;
}

std::optional<std::string> attributeOf(const FileDescriptor& fd, const std::string& name) {
    const std::string key = "user." + name;
    while (true) {
        ssize_t size = ::fgetxattr(fd.get(), key.c_str(), nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::string value(static_cast<std::size_t>(size), '\0');
        ssize_t read = ::fgetxattr(fd.get(), key.c_str(), value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) {  // ERANGE: it grew in between; ask again
            return std::nullopt;
        }
    }
}

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileDescriptor fd = openForReading(path);
    if (fd.get() < 0) {
        FileRead result;
        result.failure = errno == ENOENT ? FileReadFailure::missing : FileReadFailure::unreadable;
        return result;
    }
    return readOpenRegularFile(fd, maxBytes);
}

std::optional<std::string> readFileContents(const std::string& path, FileIdentity* identity) {
    auto read = readRegularFile(path, std::numeric_limits<std::size_t>::max());
    if (read.contents && identity != nullptr && read.identity) {
        *identity = *read.identity;
    }
    return std::move(read.contents);
}

std::optional<FileWithAttribute> readFileWithAttribute(const std::string& path,
                                                       const std::string& attributeName) {
    FileDescriptor fd = openForReading(path);
    if (fd.get() < 0) {
        return std::nullopt;
    }
    auto read = readOpenRegularFile(fd, std::numeric_limits<std::size_t>::max());
    if (!read.contents) {
        return std::nullopt;
    }
    return FileWithAttribute{std::move(*read.contents), attributeOf(fd, attributeName)};
}

}  // namespace platform::core
