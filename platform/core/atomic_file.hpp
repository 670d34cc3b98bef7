#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// Replaces the file at `path` with `bytes`: they go to a temporary file in the same folder,
/// which is flushed to disk and renamed over the target, so readers (also in other processes)
/// see either the old or the new contents, never a mix. The folder must exist. Returns false
/// on failure, leaving the old file as it was. New files are readable by the owner only.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

/// What tells one version of a file from another: a file replaced by a rename has a new
/// inode, one rewritten in place a new size or new times.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of the file at `path`; none when there is no such file.
std::optional<FileIdentity> fileIdentity(const std::string& path);

/// The whole contents of a regular file; none when it is missing, not a regular file or
/// unreadable. `identity`, when given, receives the identity of the version read.
std::optional<std::string> readFileContents(const std::string& path,
                                            FileIdentity* identity = nullptr);

}  // namespace platform::core
